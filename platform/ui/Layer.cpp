#include "platform/ui/Layer.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace pf {

Layer::Layer(View& owner) : m_view(owner) {}

Layer::~Layer() {
    for (auto& r : m_animations) {
        if (r.timer) r.timer->invalidate();
    }
}

double Layer::opacity() const { return m_view.alpha(); }

void Layer::setOpacity(double o) { m_view.setAlpha(o); }

Transform Layer::transform() const { return m_view.transform(); }

void Layer::setTransform(const Transform& t) { m_view.setTransform(t); }

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
    removeAnimationForKey(key);
    auto& env = Environment::current();
    animation.beginTime = env.now();
    Running r{key, std::move(animation), nullptr, ++m_serial};
    double cycles = std::max(r.animation.repeatCount, 1.0);
    if (std::isfinite(cycles) && r.animation.removedOnCompletion) {
        double total = r.animation.duration * cycles * (r.animation.autoreverses ? 2 : 1);
        std::weak_ptr<int> alive = m_alive;
        uint64_t serial = r.serial;
        std::string k = key;
        r.timer = env.runLoop().after(std::max(total, 0.0), [this, alive, k, serial] {
            if (alive.lock()) finish(k, serial);
        });
    }
    m_animations.push_back(std::move(r));
}

void Layer::finish(const std::string& key, uint64_t serial) {
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
                           [&](const Running& r) { return r.key == key && r.serial == serial; });
    if (it == m_animations.end()) return;
    auto done = std::move(it->animation.didStop);
    m_animations.erase(it);
    if (done) done(true);
}

const LayerAnimation* Layer::animationForKey(const std::string& key) const {
    for (const auto& r : m_animations) {
        if (r.key == key) return &r.animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : m_animations) keys.push_back(r.key);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(m_animations.begin(), m_animations.end(), [&](const Running& r) { return r.key == key; });
    if (it == m_animations.end()) return;
    if (it->timer) it->timer->invalidate();
    auto done = std::move(it->animation.didStop);
    m_animations.erase(it);
    if (done) done(false);
}

void Layer::removeAllAnimations() {
    auto removed = std::move(m_animations);
    m_animations.clear();
    for (auto& r : removed) {
        if (r.timer) r.timer->invalidate();
    }
    for (auto& r : removed) {
        if (r.animation.didStop) r.animation.didStop(false);
    }
    Animator::shared().cancelAnimations(m_view);
}

} // namespace pf
