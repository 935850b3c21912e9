/*
 * Follows one touch of a pan as an origin plus its last two samples with their timestamps.
 * Translation is measured from the origin, and velocity from the last two samples. Moves take the
 * state from Possible to Began and then to Changed. A lift ends the pan, or fails it if the touch
 * never moved, and reset clears every sample.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <algorithm>

namespace pf {

namespace {

// A finger that rests this long before it lifts has no speed left; one lifted sooner keeps its
// last move's.
constexpr double kPanRestBeforeLift = 0.1;

} // namespace

Point PanGestureRecognizer::translationInView(const View*) const {
    return {m_last.x - m_origin.x, m_last.y - m_origin.y};
}

// Moves the origin rather than the samples, so translation now reads as given and velocity is
// untouched.
void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    m_origin = {m_last.x - translation.x, m_last.y - translation.y};
}

Point PanGestureRecognizer::velocityInView(const View*) const {
    // The 1/60 s floor stops samples with equal timestamps from dividing by zero. Example: 10
    // points in 5 ms counts as 600 points/s, not 2000.
    double dt = std::max(m_lastTime - m_previousTime, 1.0 / 60.0);
    return {(m_last.x - m_previous.x) / dt, (m_last.y - m_previous.y) / dt};
}

void PanGestureRecognizer::sample(const Touch& touch) {
    m_previous = m_last;
    m_previousTime = m_lastTime;
    m_last = touch.locationInView(nullptr);
    m_lastTime = touch.timestamp();
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event*) {
    if (touches.count() < static_cast<size_t>(m_minTouches) || touches.count() > static_cast<size_t>(m_maxTouches)) {
        setState(GestureState::Failed);
        return;
    }
    const Touch& t = touches.anyObject();
    // All three points start at the touch, so translation and velocity read zero until the first
    // move.
    m_origin = m_last = m_previous = t.locationInView(nullptr);
    m_lastTime = m_previousTime = t.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event*) {
    sample(touches.anyObject());
    if (state() == GestureState::Possible) {
        // A move that leaves the touch exactly where it went down does not begin the pan.
        if (!(m_last == m_origin)) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event*) {
    const Touch& t = touches.anyObject();
    // Sampling an unmoved lift after a rest longer than 0.1 s makes the last two points equal,
    // which sets velocity to zero. A quicker unmoved lift keeps the last move's speed.
    if (!(t.locationInView(nullptr) == m_last) || t.timestamp() - m_lastTime > kPanRestBeforeLift) sample(t);
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else {
        // A lift before any movement, or in any other state, fails the pan.
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::reset() {
    m_origin = m_last = m_previous = {};
    m_lastTime = m_previousTime = 0;
}

} // namespace pf
