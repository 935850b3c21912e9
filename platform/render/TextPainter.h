#pragma once
// Draws text as the text metric lays it out: each character at the advance the metric gives
// it (centred in it when it is a cell), lines one
// line height (plus any spacing) apart, so what is drawn fills the boxes layout measured.
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

#include <string>
#include <string_view>
#include <vector>

namespace pf {

class Canvas;
class FontFace;

class TextPainter {
public:
    TextPainter(Canvas& canvas, FontFace& face) : m_canvas(canvas), m_face(face) {}

    // One line from its top-left corner.
    void drawLine(std::string_view text, const Font& font, Point topLeft, const Color& color, double alpha = 1);
    // Lines aligned in the box's width, the block at the top of the box or centred in its
    // height; a line wider than the box is cut as the mode says. Nothing shows outside the box.
    void drawLines(const std::vector<std::string>& lines, const Font& font, const Rect& box, TextAlignment alignment,
                   bool centred, const Color& color, double alpha = 1, double lineSpacing = 0,
                   LineBreakMode mode = LineBreakMode::TruncateTail);

    // The text cut to the width with an ellipsis at its end, start or middle as the mode
    // says; unchanged when it fits or the mode clips or wraps.
    static std::string fitted(std::string_view text, const Font& font, double width, LineBreakMode mode);

private:
    Canvas& m_canvas;
    FontFace& m_face;
};

} // namespace pf
