#pragma once
// Pictures of the screen, drawn only when asked (a shot, a browser asking after a change):
// nothing on the screens' own path waits for drawing.
//
// The screen is the key window's tree and what lies above it, as the screen dump lists it:
// the keyboard (the system keyboard, or the input view shown in its place) and the system
// alerts and action sheets shown, oldest first. Pictures are RGBA at the screen's scale
// unless another is given; what no window covers is black.
#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

class Image;
class View;
class Window;

// RGBA pixels of a drawn screen, rows `width * 4` bytes apart.
struct ScreenPixels {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
};

class ScreenRenderer {
public:
    // The whole screen over the key window.
    static std::shared_ptr<Image> drawScreen(double scale = 0);
    // The whole screen over this window (none: only what shows above it).
    static std::shared_ptr<Image> drawScreen(Window* window, double scale = 0);
    // The whole screen over the key window at the screen's scale, drawn into the storage the
    // pixels already hold: frame after frame, no fresh memory.
    static void drawScreen(ScreenPixels& into);
    // One view and its subviews alone, over white, the size of its bounds.
    static std::shared_ptr<Image> drawView(const View& view, double scale = 0);
};

} // namespace pf
