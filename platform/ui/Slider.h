/*
 * A Control holding the value, its range, the continuous flag, track tints and per-state thumb
 * images. The touch handlers in the .cpp drive the value, and use the private track helper and
 * m_changed to decide when "value changed" goes out.
 */
#pragma once
// A slider: a value between a minimum and a maximum, set from the touch's position along the
// width while dragging ("value changed" on each change when continuous, else at the end).
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <map>

namespace pf {

class Slider : public Control {
public:
    explicit Slider(Token token, const Rect& frame = {}) : Control(token, frame) {}
    static std::shared_ptr<Slider> create(const Rect& frame = {}) { return std::make_shared<Slider>(Token{}, frame); }

    double value() const { return m_value; }
    // Kept within the minimum and maximum.
    void setValue(double v, bool animated = false);
    double minimumValue() const { return m_min; }
    // A minimum above the maximum raises the maximum to match, and the value is clamped again.
    void setMinimumValue(double v);
    double maximumValue() const { return m_max; }
    // A maximum below the minimum lowers the minimum to match, and the value is clamped again.
    void setMaximumValue(double v);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool on) { m_continuous = on; }
    Color minimumTrackTintColor() const { return m_minTint; }
    void setMinimumTrackTintColor(const Color& c) { m_minTint = c; }
    Color maximumTrackTintColor() const { return m_maxTint; }
    void setMaximumTrackTintColor(const Color& c) { m_maxTint = c; }
    // One image per state set; thumbImage falls back to the Normal image for a state with no
    // entry, and to none if Normal is unset too.
    void setThumbImage(ImagePtr image, ControlStates state = ControlState::Normal) {
        m_thumbs[state] = std::move(image);
    }
    ImagePtr thumbImage(ControlStates state) const;
    void setMinimumTrackImage(ImagePtr image, ControlStates) { m_minTrack = std::move(image); }
    void setMaximumTrackImage(ImagePtr image, ControlStates) { m_maxTrack = std::move(image); }

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    std::string dumpAttributes() const override;

private:
    void track(const Touch& touch, bool send);

    // The value starts at 0 in the range 0…1.
    double m_value = 0;
    double m_min = 0;
    double m_max = 1;
    bool m_continuous = true;
    // Set when a touch in the current gesture changed the value; reset in touchesBegan.
    bool m_changed = false;
    Color m_minTint = Color::rgb(0, 122, 255);
    Color m_maxTint = Color::lightGray();
    std::map<ControlStates, ImagePtr> m_thumbs;
    ImagePtr m_minTrack;
    ImagePtr m_maxTrack;
};

} // namespace pf
