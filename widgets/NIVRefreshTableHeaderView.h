#pragma once
// The pull-to-refresh header that sits above a list's content. The list forwards its scroll
// callbacks; the header never observes the scroll view itself. States: 0 pulling (dragged
// past the threshold), 1 normal, 2 loading.
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/LoadView.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <string>

class NIVRefreshTableHeaderView : public pf::View {
public:
    static constexpr int kPulling = 0;
    static constexpr int kNormal = 1;
    static constexpr int kLoading = 2;
    // How far past the top a pull must go, and how much of the list stays open while loading.
    static constexpr double kTriggerDistance = 65;
    static constexpr double kLoadingInset = 60;
    static constexpr const char* kLastRefreshKey = "NIVRefreshTableView_LastRefresh";

    NIVRefreshTableHeaderView(Token token, const pf::Rect& frame);
    // The arrow variant with "blueArrow.png" and white text.
    static std::shared_ptr<NIVRefreshTableHeaderView> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<NIVRefreshTableHeaderView>
    initWithFrame(const pf::Rect& frame, const std::string& arrowImageName, const pf::Color& textColor);
    // The face variant; null pictures take the idiom's defaults.
    static std::shared_ptr<NIVRefreshTableHeaderView> initWithFrame(const pf::Rect& frame, pf::ImagePtr lightImage,
                                                                    pf::ImagePtr darkImage);

    std::weak_ptr<NIVRefreshTableDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<NIVRefreshTableDelegate> delegate) { m_delegate = std::move(delegate); }

    int state() const { return m_state; }
    void setState(int state);
    void refreshLastUpdatedDate();

    // Forwarded by the list from its own callbacks.
    void nivRefreshScrollViewDidScroll(pf::ScrollView& scrollView);
    void nivRefreshScrollViewDidEndDragging(pf::ScrollView& scrollView);
    void nivRefreshScrollViewDataSourceDidFinishedLoading(pf::ScrollView& scrollView);

    // Parts; null where the variant has none.
    const std::shared_ptr<pf::Label>& lastUpdatedLabel() const { return m_lastUpdatedLabel; }
    const std::shared_ptr<pf::ImageView>& arrowImage() const { return m_arrowImage; }
    const std::shared_ptr<LoadView>& loadView() const { return m_loadView; }
    const std::shared_ptr<pf::ImageView>& lightFace() const { return m_lightFace; }
    const std::shared_ptr<pf::ImageView>& darkFace() const { return m_darkFace; }

private:
    bool delegateIsLoading();

    std::weak_ptr<NIVRefreshTableDelegate> m_delegate;
    int m_state = kNormal;
    std::shared_ptr<pf::Label> m_lastUpdatedLabel;
    std::shared_ptr<pf::ImageView> m_arrowImage;
    std::shared_ptr<LoadView> m_loadView;
    std::shared_ptr<pf::ImageView> m_lightFace;
    std::shared_ptr<pf::ImageView> m_darkFace;
};
