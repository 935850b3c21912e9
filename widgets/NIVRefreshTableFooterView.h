#pragma once
// The load-more twin of the pull-to-refresh header for the bottom edge of a list. The
// same delegate and states; it keeps a bottom inset while loading.
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/LoadView.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>

class NIVRefreshTableFooterView : public pf::View {
public:
    static constexpr int kPulling = 0;
    static constexpr int kNormal = 1;
    static constexpr int kLoading = 2;
    static constexpr double kTriggerDistance = 65;

    NIVRefreshTableFooterView(Token token, const pf::Rect& frame);
    static std::shared_ptr<NIVRefreshTableFooterView> initWithFrame(const pf::Rect& frame);

    std::weak_ptr<NIVRefreshTableDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<NIVRefreshTableDelegate> delegate) { m_delegate = std::move(delegate); }

    int state() const { return m_state; }
    void setState(int state);

    void nivRefreshScrollViewDidScroll(pf::ScrollView& scrollView);
    void nivRefreshScrollViewDidEndDragging(pf::ScrollView& scrollView);
    void nivRefreshScrollViewDataSourceDidFinishedLoading(pf::ScrollView& scrollView);

    const std::shared_ptr<pf::ImageView>& arrowImage() const { return m_arrowImage; }
    const std::shared_ptr<LoadView>& loadView() const { return m_loadView; }

private:
    bool delegateIsLoading();
    // How far the bottom of what shows lies below the end of the content.
    static double overshoot(const pf::ScrollView& scrollView);

    std::weak_ptr<NIVRefreshTableDelegate> m_delegate;
    int m_state = kNormal;
    std::shared_ptr<pf::ImageView> m_arrowImage;
    std::shared_ptr<LoadView> m_loadView;
};
