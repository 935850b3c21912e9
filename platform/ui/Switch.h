#pragma once
// An on/off switch of the platform's size (51 × 31); a tap flips it and sends "value changed".
#include "platform/ui/Control.h"

namespace pf {

class Switch : public Control {
public:
    explicit Switch(Token token, const Rect& frame = {});
    static std::shared_ptr<Switch> create(const Rect& frame = {}) { return std::make_shared<Switch>(Token{}, frame); }

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false) { m_on = on; }
    Color onTintColor() const { return m_onTint; }
    void setOnTintColor(const Color& c) { m_onTint = c; }

    void touchesEnded(const TouchSet& touches, const Event* event) override;
    std::string dumpAttributes() const override;

private:
    bool m_on = false;
    Color m_onTint = Color::rgb(76, 217, 100);
};

} // namespace pf
