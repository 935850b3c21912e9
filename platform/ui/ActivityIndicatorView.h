#pragma once
// A spinning activity indicator: started and stopped; hidden while stopped unless told not to.
#include "platform/ui/View.h"

namespace pf {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(Token token, ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White) {
        return std::make_shared<ActivityIndicatorView>(Token{}, style);
    }

    ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle s) { m_style = s; }
    Color color() const { return m_color; }
    void setColor(const Color& c) { m_color = c; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool on);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    std::string dumpAttributes() const override { return m_animating ? " animating" : ""; }

private:
    ActivityIndicatorStyle m_style;
    Color m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};

} // namespace pf
