#pragma once
// A swipe: recognised once the touch has moved 50 points in an allowed direction while
// straying sideways by at most half that distance; a touch that lifts before fails.
#include "platform/ui/GestureRecognizer.h"

namespace pf {

using SwipeDirections = unsigned;
namespace SwipeDirection {
constexpr SwipeDirections Right = 1u << 0;
constexpr SwipeDirections Left = 1u << 1;
constexpr SwipeDirections Up = 1u << 2;
constexpr SwipeDirections Down = 1u << 3;
} // namespace SwipeDirection

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 50;

    explicit SwipeGestureRecognizer(Token) {}
    static std::shared_ptr<SwipeGestureRecognizer> create() {
        return std::make_shared<SwipeGestureRecognizer>(Token{});
    }

    SwipeDirections direction() const { return m_direction; }
    void setDirection(SwipeDirections d) { m_direction = d; }
    int numberOfTouchesRequired() const { return m_touches; }
    void setNumberOfTouchesRequired(int n) { m_touches = n; }

protected:
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;

private:
    bool swiped(Point p) const;

    SwipeDirections m_direction = SwipeDirection::Right;
    int m_touches = 1;
    Point m_start;
};

} // namespace pf
