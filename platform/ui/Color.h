#pragma once
// Colours as red, green and blue on 0-255 and alpha on 0-1, as the screens give them. A
// pattern colour is a picture tiled over what it fills: it keeps the picture and is opaque.
#include <memory>
#include <string>

namespace pf {

class Image;

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0; // the default colour is clear
    std::shared_ptr<const Image> pattern;

    Color() = default;
    Color(double r, double g, double b, double a = 0) : red(r), green(g), blue(b), alpha(a) {}
    bool operator==(const Color&) const = default;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // A grey of the given white level (0 black, 1 white).
    static Color white(double level, double a = 1) { return {level * 255, level * 255, level * 255, a}; }
    static Color clear() { return {}; }
    static Color black() { return rgb(0, 0, 0); }
    static Color whiteColor() { return rgb(255, 255, 255); }
    static Color red255() { return rgb(255, 0, 0); }
    static Color gray() { return white(0.5); }
    static Color lightGray() { return white(2.0 / 3.0); }
    static Color darkGray() { return white(1.0 / 3.0); }
    // The platform's light text colour: white at 60 %.
    static Color lightText() { return white(1, 0.6); }
    // The picture as a colour; no picture gives the clear colour.
    static Color withPatternImage(std::shared_ptr<const Image> image);

    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    bool isClear() const { return alpha <= 0; }
    bool isPattern() const { return pattern != nullptr; }
    // "#RRGGBB" or "#RRGGBBAA" when not opaque; components rounded.
    std::string hex() const;
    // What a screen dump shows: pattern("NAME") for a pattern colour, else the hex form.
    std::string describe() const;
};

} // namespace pf
