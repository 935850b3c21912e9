#pragma once
// Points, sizes, rectangles and edge insets in points (doubles), and the view transform.
#include <string>

namespace pf {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open, like the platform: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const;
    Rect intersection(const Rect& r) const; // empty Rect() when they do not meet
    Rect unionWith(const Rect& r) const;
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

inline Rect insetRect(const Rect& r, const EdgeInsets& e) {
    return {r.x() + e.left, r.y() + e.top, r.width() - e.left - e.right, r.height() - e.top - e.bottom};
}

// The transforms screens use: a rotation (radians), a scale and a translation. Recorded and
// reported; frames and hit-testing ignore it, which none of our screens depend on.
struct Transform {
    double rotation = 0;
    double scaleX = 1;
    double scaleY = 1;
    double tx = 0;
    double ty = 0;
    bool operator==(const Transform&) const = default;

    static Transform identity() { return {}; }
    static Transform makeRotation(double radians) { return {radians, 1, 1, 0, 0}; }
    static Transform makeScale(double sx, double sy) { return {0, sx, sy, 0, 0}; }
    static Transform makeTranslation(double x, double y) { return {0, 1, 1, x, y}; }
    bool isIdentity() const { return *this == Transform{}; }
};

// Compact texts for dumps and test messages: "(x,y,w,h)" with up to two decimals.
std::string describe(double v);
std::string describe(const Point& p);
std::string describe(const Size& s);
std::string describe(const Rect& r);

} // namespace pf
