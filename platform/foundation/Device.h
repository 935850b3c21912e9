#pragma once
#include <string>

namespace pf {

enum class Idiom { Phone, Tablet };

// The device the application runs on. Tests choose it; the program takes it from options.
struct Device {
    Idiom idiom = Idiom::Phone;
    double screenWidth = 320;  // points, as the interface is turned now
    double screenHeight = 568; // points
    double scale = 2;          // pixels per point
    std::string systemVersion = "8.0";
    std::string model = "iPhone";
    std::string name = "iPhone";

    bool isPad() const { return idiom == Idiom::Tablet; }
    // Retina ("pixel mode"): scale of 2 or more.
    bool isRetina() const { return scale >= 2; }
    double systemVersionNumber() const;

    static Device phone();  // 320 x 568 at scale 2, system 8.0
    static Device tablet(); // landscape 1024 x 768 at scale 2, system 8.0
};

} // namespace pf
