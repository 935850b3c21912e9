#pragma once
// A long press: begins when the touch has stayed down for the minimum duration (on the
// clock) without moving more than the allowable movement; then changes with movements and
// ends when the finger lifts. Lifting or moving away earlier fails it.
#include "platform/ui/GestureRecognizer.h"

namespace pf {

class Timer;

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    explicit LongPressGestureRecognizer(Token) {}
    ~LongPressGestureRecognizer() override;
    static std::shared_ptr<LongPressGestureRecognizer> create() {
        return std::make_shared<LongPressGestureRecognizer>(Token{});
    }
    bool isContinuous() const override { return true; }

    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double d) { m_duration = d; }
    double allowableMovement() const { return m_movement; }
    void setAllowableMovement(double m) { m_movement = m; }

protected:
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    void reset() override;

private:
    void stopTimer();

    double m_duration = 0.5;
    double m_movement = 10;
    Point m_start;
    std::shared_ptr<Timer> m_timer;
};

} // namespace pf
