#include "widgets/NIVRefreshTableHeaderView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numbers>

namespace {
constexpr const char* kDefaultArrow = "blueArrow.png";
constexpr const char* kLastUpdatedFormat = "最近更新 ";
} // namespace

NIVRefreshTableHeaderView::NIVRefreshTableHeaderView(Token token, const pf::Rect& frame) : pf::View(token, frame) {
    setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
}

std::shared_ptr<NIVRefreshTableHeaderView> NIVRefreshTableHeaderView::initWithFrame(const pf::Rect& frame) {
    return initWithFrame(frame, kDefaultArrow, pf::Color::whiteColor());
}

std::shared_ptr<NIVRefreshTableHeaderView> NIVRefreshTableHeaderView::initWithFrame(const pf::Rect& frame,
                                                                                    const std::string& arrowImageName,
                                                                                    const pf::Color& textColor) {
    auto header = std::make_shared<NIVRefreshTableHeaderView>(Token{}, frame);
    const double w = frame.width();
    const double h = frame.height();
    header->setBackgroundColor(pf::Color::clear());

    auto label = pf::Label::create({0, h - 30, w, 20});
    label->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    label->setFont(pf::Font::systemFont(12));
    label->setTextColor(textColor);
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(pf::TextAlignment::Center);
    header->addSubview(label);
    header->m_lastUpdatedLabel = label;

    // The band lies over the label.
    header->m_loadView = LoadView::initWithFrame({0, h - 65, w, 65});
    header->m_loadView->setBackgroundColor(pf::Color::rgb(235, 235, 235));
    header->addSubview(header->m_loadView);

    header->m_arrowImage = pf::ImageView::create({25, h - 65, 30, 55});
    header->m_arrowImage->setContentMode(pf::ContentMode::ScaleFit);
    header->m_arrowImage->setImage(pf::Image::named(arrowImageName));
    header->addSubview(header->m_arrowImage);

    header->setState(kNormal);
    return header;
}

std::shared_ptr<NIVRefreshTableHeaderView>
NIVRefreshTableHeaderView::initWithFrame(const pf::Rect& frame, pf::ImagePtr lightImage, pf::ImagePtr darkImage) {
    auto header = std::make_shared<NIVRefreshTableHeaderView>(Token{}, frame);
    const bool pad = pf::Environment::current().device().isPad();
    header->setBackgroundColor(pad ? pf::Color::clear() : pf::Color::rgb(159, 26, 42));
    if (!lightImage) lightImage = pf::Image::named(pad ? "ipad_lightface.png" : "lightface.png");
    if (!darkImage) darkImage = pf::Image::named(pad ? "ipad_darkface.png" : "darkface.png");

    const pf::Rect faceFrame{(frame.width() - 38) / 2, frame.height() - 56, 38, 47};
    header->m_lightFace = pf::ImageView::create(faceFrame);
    header->m_lightFace->setImage(std::move(lightImage));
    header->addSubview(header->m_lightFace);
    header->m_darkFace = pf::ImageView::create(faceFrame);
    header->m_darkFace->setImage(std::move(darkImage));
    header->addSubview(header->m_darkFace);

    header->setState(kNormal);
    return header;
}

void NIVRefreshTableHeaderView::setState(int state) {
    switch (state) {
    case kPulling:
        if (m_arrowImage) {
            View::animate(niv_refresh::kArrowTurnDuration,
                          [&] { m_arrowImage->setTransform(pf::Transform::makeRotation(std::numbers::pi)); });
        }
        if (m_darkFace) m_darkFace->setAlpha(1);
        break;
    case kNormal:
        if (m_arrowImage && m_state == kPulling) {
            View::animate(niv_refresh::kArrowTurnDuration,
                          [&] { m_arrowImage->setTransform(pf::Transform::identity()); });
        }
        if (m_loadView) m_loadView->stopAnimation();
        if (m_arrowImage) {
            m_arrowImage->setHidden(false);
            m_arrowImage->setTransform(pf::Transform::identity());
        }
        refreshLastUpdatedDate();
        if (m_darkFace) m_darkFace->setAlpha(0);
        break;
    case kLoading:
        if (m_loadView) m_loadView->startAnimation();
        if (m_arrowImage) m_arrowImage->setHidden(true);
        break;
    default: return;
    }
    m_state = state;
}

void NIVRefreshTableHeaderView::refreshLastUpdatedDate() {
    std::optional<double> date;
    if (auto d = m_delegate.lock()) date = d->nivRefreshTableDataSourceLastUpdated(*this);
    if (!date) {
        if (m_lastUpdatedLabel) m_lastUpdatedLabel->setText("");
        return;
    }
    const std::string text = kLastUpdatedFormat + pf::DateFormatter::shared("HH:mm").format(*date);
    if (m_lastUpdatedLabel) m_lastUpdatedLabel->setText(text);
    auto& defaults = pf::UserDefaults::standard();
    // The store already holds it after another load within the minute: no second write.
    if (defaults.objectForKey(kLastRefreshKey) == pf::Value(text)) return;
    // Written after this turn, with whatever else the turn changed, off the main thread.
    defaults.setObject(kLastRefreshKey, text);
}

bool NIVRefreshTableHeaderView::delegateIsLoading() {
    auto d = m_delegate.lock();
    return d && d->nivRefreshTableDataSourceIsLoading(*this);
}

void NIVRefreshTableHeaderView::nivRefreshScrollViewDidScroll(pf::ScrollView& scrollView) {
    auto keep = sharedSelf<View>();
    const double y = scrollView.contentOffset().y;
    if (m_state == kLoading) {
        scrollView.setContentInset({std::min(std::max(-y, 0.0), kLoadingInset), 0, 0, 0});
        return;
    }
    if (!scrollView.isDragging()) return;
    const bool loading = delegateIsLoading();
    if (m_state == kPulling && y > -kTriggerDistance && y < 0 && !loading) {
        setState(kNormal);
    } else if (m_state == kNormal && y < -kTriggerDistance && !loading) {
        setState(kPulling);
    }
    if (scrollView.contentInset().top != 0) scrollView.setContentInset({});
}

void NIVRefreshTableHeaderView::nivRefreshScrollViewDidEndDragging(pf::ScrollView& scrollView) {
    auto keep = sharedSelf<View>();
    if (delegateIsLoading() || scrollView.contentOffset().y > -kTriggerDistance) return;
    if (auto d = m_delegate.lock()) {
        d->nivRefreshTableDidTriggerRefresh(0);
        d->nivRefreshTableDidTriggerRefreshTag(0, scrollView.tag());
    }
    setState(kLoading);
    View::animate(niv_refresh::kOpenDuration, [&] { scrollView.setContentInset({kLoadingInset, 0, 0, 0}); });
}

void NIVRefreshTableHeaderView::nivRefreshScrollViewDataSourceDidFinishedLoading(pf::ScrollView& scrollView) {
    auto keep = sharedSelf<View>();
    View::animate(niv_refresh::kCloseDuration, [&] { scrollView.setContentInset({}); });
    setState(kNormal);
}
