#pragma once
// A view's layer: corner radius, border, shadow, opacity, clipping and transform, and the
// keyed animations added to it (recorded; a finite one goes away when the clock passes its
// end, a repeating one stays until removed).
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class View;
class Timer;

struct LayerAnimation {
    std::string keyPath; // "transform.rotation.z", "opacity", ...
    double fromValue = 0;
    double toValue = 0;
    double duration = 0.25;
    double repeatCount = 0; // kRepeatForever (infinity) repeats until removed
    bool autoreverses = false;
    bool cumulative = false;
    bool removedOnCompletion = true;
    std::string timingFunction = "default";
    std::function<void(bool finished)> didStop;
    double beginTime = 0; // clock time when added
};

constexpr double kRepeatForever = INFINITY;

class Layer {
public:
    explicit Layer(View& owner);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    View& view() const { return m_view; }

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double r) { m_cornerRadius = r; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double w) { m_borderWidth = w; }
    Color borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& c) { m_borderColor = c; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool m) { m_masksToBounds = m; }
    // The same value as the view's alpha.
    double opacity() const;
    void setOpacity(double o);
    Transform transform() const;
    void setTransform(const Transform& t);

    Color shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& c) { m_shadowColor = c; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double o) { m_shadowOpacity = o; }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size s) { m_shadowOffset = s; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double r) { m_shadowRadius = r; }

    // A second animation under the same key replaces the first.
    void addAnimation(LayerAnimation animation, const std::string& key);
    const LayerAnimation* animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    // Also stops the view animations that change this layer's view (their completions get
    // finished = false).
    void removeAllAnimations();

private:
    struct Running {
        std::string key;
        LayerAnimation animation;
        std::shared_ptr<Timer> timer;
        uint64_t serial = 0;
    };
    void finish(const std::string& key, uint64_t serial);

    View& m_view;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::black();
    bool m_masksToBounds = false;
    Color m_shadowColor = Color::black();
    double m_shadowOpacity = 0;
    Size m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    std::vector<Running> m_animations;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0); // lets timers tell the layer is gone
    uint64_t m_serial = 0;
};

} // namespace pf
