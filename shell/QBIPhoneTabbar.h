#pragma once
// The phone tab bar each phone tab root draws at its bottom: five zones drawn by one picture,
// the root's own zone highlighted. Touching another zone switches tabs and tells the
// interaction tab whether it was chosen.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class QBIPhoneTabbar : public pf::View {
public:
    static constexpr int kInteractionIndex = 3;
    static constexpr const char* kIsSixinNotification = "issixin";
    static constexpr const char* kIsChangliaoNotification = "ischangliao";

    QBIPhoneTabbar(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    // y: the bar's top in the root's view; index: the root's tab.
    static std::shared_ptr<QBIPhoneTabbar> initWithOriginY(double y, int index);
    // 44, or 54 on screens at least 667 points high and on a tablet.
    static double barHeight();

    int currentIndex() const { return m_currentIndex; }
    const std::shared_ptr<pf::View>& highlightView() const { return m_highlightView; }

    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;

private:
    int m_currentIndex = 0;
    std::shared_ptr<pf::View> m_highlightView;
};
