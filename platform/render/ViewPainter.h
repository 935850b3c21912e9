#pragma once
// Draws a view tree onto a canvas, back to front: each view's background (a colour or a
// tiled pattern, inside its corner radius), what its class shows (text, pictures, controls
// in a plain recognisable form), its subviews (moved by its bounds origin, so scrolled
// content lands where it scrolled to; kept inside it when it clips), then its border.
// Hidden views and views below 0.01 alpha are skipped with their subviews; alpha multiplies
// down the tree. A picture the bundle lacks shows as a light box with its name.
#include "platform/render/TextPainter.h"
#include "platform/ui/Geometry.h"

namespace pf {

class Canvas;
class FontFace;
struct KeyboardLayout;
class Image;
class SystemDialog;
class View;
class WebView;

class ViewPainter {
public:
    ViewPainter(Canvas& canvas, FontFace& face);

    // The view with its frame's top-left corner at `origin` (canvas points), faded by the
    // alpha of its ancestors.
    void paint(const View& view, Point origin, double inheritedAlpha = 1);
    // The system keyboard in its frame, with its keys.
    void paintKeyboard(const Rect& frame, const KeyboardLayout& layout);
    // A system alert or sheet over a dimmed screen.
    void paintDialog(const SystemDialog& dialog, Size screen);

private:
    void paintContent(const View& v, const Rect& r, double a);
    void paintPicture(const Image& image, const Rect& box, double a);
    void paintPlaceholder(const Image& image, const Rect& box, double a);
    void paintButton(const View& v, const Rect& r, double a);
    void paintLabel(const View& v, const Rect& r, double a);
    void paintTextField(const View& v, const Rect& r, double a);
    void paintTextView(const View& v, const Rect& r, double a);
    void paintRichText(const View& v, const Rect& r, double a);
    void paintWebPage(const WebView& w, const Rect& r, double a);
    void paintImageView(const View& v, const Rect& r, double a);
    void paintControl(const View& v, const Rect& r, double a);
    void paintCell(const View& v, const Rect& r, double a);
    void paintCellSeparator(const View& v, const Rect& r, double a);
    void paintCaret(const Rect& line, double a);

    Canvas& m_canvas;
    TextPainter m_text;
};

} // namespace pf
