#pragma once
// A tap: the required number of taps, each a touch that goes down and up without moving
// more than 10 points. Between taps of a multiple tap the next one must begin within
// 0.35 s, else the recogniser fails (which lets recognisers waiting on it go ahead).
#include "platform/ui/GestureRecognizer.h"

namespace pf {

class Timer;

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kTapInterval = 0.35;
    static constexpr double kAllowableMovement = 10;

    explicit TapGestureRecognizer(Token) {}
    ~TapGestureRecognizer() override;
    static std::shared_ptr<TapGestureRecognizer> create() { return std::make_shared<TapGestureRecognizer>(Token{}); }

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int n) { m_tapsRequired = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int n) { m_touchesRequired = n < 1 ? 1 : n; }

protected:
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void reset() override;

private:
    int m_tapsRequired = 1;
    int m_touchesRequired = 1;
    int m_taps = 0;
    Point m_start;
    std::shared_ptr<Timer> m_timer;
};

} // namespace pf
