#pragma once
// A badge: short text in a filled, round-ended pill with an optional frame and shine, sized
// to its text. The text is bold, 12 points times the scale; the pill is 25 points times the
// scale high and at least as wide, its text with 8 points times the scale on either side.
// It takes no touches.
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {

class BadgeView : public View {
public:
    BadgeView(Token token, std::string text, Color textColor, Color insetColor, bool hasFrame, Color frameColor,
              double scale, bool shining);
    // The badge package's "badge with string, string colour, inset colour, frame, frame
    // colour, scale and shining".
    static std::shared_ptr<BadgeView> create(std::string text, Color textColor = Color::whiteColor(),
                                             Color insetColor = Color::rgb(255, 0, 0), bool hasFrame = true,
                                             Color frameColor = Color::whiteColor(), double scale = 1,
                                             bool shining = true);

    const std::string& text() const { return m_text; }
    // Resizes the badge to the new text, keeping its origin.
    void setText(std::string text);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& c) { m_textColor = c; }
    Color insetColor() const { return m_insetColor; }
    void setInsetColor(const Color& c) { m_insetColor = c; }
    bool hasFrame() const { return m_hasFrame; }
    void setHasFrame(bool on) { m_hasFrame = on; }
    Color frameColor() const { return m_frameColor; }
    void setFrameColor(const Color& c) { m_frameColor = c; }
    double scale() const { return m_scale; }
    void setScale(double s);
    bool isShining() const { return m_shining; }
    void setShining(bool on) { m_shining = on; }

    Size sizeThatFits(Size size) const override;
    std::string displayText() const override { return m_text; }
    std::string dumpAttributes() const override;

private:
    void resize();

    std::string m_text;
    Color m_textColor;
    Color m_insetColor;
    bool m_hasFrame;
    Color m_frameColor;
    double m_scale;
    bool m_shining;
};

using BadgeViewPtr = std::shared_ptr<BadgeView>;

} // namespace pf
