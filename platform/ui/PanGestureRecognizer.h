#pragma once
// A pan: begins at the first movement of the touch, changes with every further movement and
// ends when the finger lifts. Translation is measured from where the touch went down;
// velocity from the last two movements (at least 1/60 s apart).
#include "platform/ui/GestureRecognizer.h"

namespace pf {

class PanGestureRecognizer : public GestureRecognizer {
public:
    explicit PanGestureRecognizer(Token) {}
    static std::shared_ptr<PanGestureRecognizer> create() { return std::make_shared<PanGestureRecognizer>(Token{}); }
    bool isContinuous() const override { return true; }

    int minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(int n) { m_minTouches = n; }
    int maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(int n) { m_maxTouches = n; }

    // Translations are the same in every view (no view here is rotated).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void reset() override;

private:
    void sample(const Touch& touch);

    int m_minTouches = 1;
    int m_maxTouches = 1000;
    Point m_origin;
    Point m_last;
    Point m_previous;
    double m_lastTime = 0;
    double m_previousTime = 0;
};

} // namespace pf
