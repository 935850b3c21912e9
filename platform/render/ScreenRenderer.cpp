#include "platform/render/ScreenRenderer.h"

#include "platform/render/Canvas.h"
#include "platform/render/FontFace.h"
#include "platform/render/ViewPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pf {

namespace {

// The largest scale that keeps the picture within what a picture may hold.
double usableScale(Size points, double scale) {
    if (scale <= 0) scale = Screen::mainScreen().scale();
    const double area = std::max(points.width * points.height, 1.0);
    const double most = std::sqrt(static_cast<double>(Image::kMaxPixels) / area);
    const double side = static_cast<double>(Image::kMaxSide) / std::max({points.width, points.height, 1.0});
    return std::clamp(scale, 0.01, std::min(most, side));
}

void paintScreen(Canvas& canvas, Window* window, Size screen) {
    ViewPainter painter(canvas, FontFace::shared());
    if (window) {
        window->layoutIfNeeded();
        painter.paint(*window, window->frame().origin);
    }
    auto& keyboard = Keyboard::shared();
    if (keyboard.isVisible()) {
        if (auto input = keyboard.inputView()) {
            painter.paint(*input, keyboard.frame().origin);
        } else {
            painter.paintKeyboard(keyboard.frame(), keyboard.layout());
        }
    }
    for (const auto& dialog : SystemDialog::shownDialogs()) painter.paintDialog(*dialog, screen);
}

} // namespace

std::shared_ptr<Image> ScreenRenderer::drawScreen(double scale) {
    return drawScreen(Application::shared().keyWindow().get(), scale);
}

std::shared_ptr<Image> ScreenRenderer::drawScreen(Window* window, double scale) {
    const Size screen = Screen::mainScreen().bounds().size;
    Canvas canvas(screen, usableScale(screen, scale), Color::black());
    paintScreen(canvas, window, screen);
    return canvas.takeImage();
}

void ScreenRenderer::drawScreen(ScreenPixels& into) {
    const Size screen = Screen::mainScreen().bounds().size;
    Canvas canvas(screen, usableScale(screen, 0), Color::black(), std::move(into.rgba));
    paintScreen(canvas, Application::shared().keyWindow().get(), screen);
    into.width = canvas.pixelWidth();
    into.height = canvas.pixelHeight();
    into.rgba = canvas.takePixels();
}

std::shared_ptr<Image> ScreenRenderer::drawView(const View& view, double scale) {
    const Size size = view.bounds().size;
    Canvas canvas(size, usableScale(size, scale), Color::whiteColor());
    ViewPainter painter(canvas, FontFace::shared());
    painter.paint(view, {0, 0});
    return canvas.takeImage();
}

} // namespace pf
