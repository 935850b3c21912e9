#include "media/QBVideosViewController.h"

#include "content/phone/QBVideoCell.h"
#include "data/QBParser.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaNotifications.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/ReplyTexts.h"
#include "widgets/WaterflowView.h"

#include <variant>

namespace {

constexpr const char* kVideosBarPicture7 = "nav_bg_video_ios7.jpg";
constexpr const char* kVideosBarPicture6 = "nav_bg_video_ios6.jpg";
constexpr const char* kVideosBackPicture = "nav_back.png";

double videosScreenWidth() { return pf::Environment::current().device().screenWidth; }
double videosScreenHeight() { return pf::Environment::current().device().screenHeight; }

} // namespace

QBVideosViewController::~QBVideosViewController() {
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QBVideosViewController> QBVideosViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBVideosViewController>(nibName);
    c->m_serviceManager = QBServiceManager::create();
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    std::weak_ptr<QBVideosViewController> weak = c;
    pf::NotificationCenter::defaultCenter().addObserver(
        std::shared_ptr<const void>(c, static_cast<const void*>(c.get())),
        pf::kMoviePlayerPlaybackDidFinishNotification, [weak](const pf::Notification&) {
            if (auto self = weak.lock()) self->moviePlayFinish();
        });
    return c;
}

void QBVideosViewController::viewDidLoad() {
    const double w = videosScreenWidth();
    const double h = videosScreenHeight();
    auto self = sharedSelf<QBVideosViewController>();
    const bool fromSeven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    m_bar = QBNavgationbar::initWithBackgroundImage(
        pf::Image::named(fromSeven ? kVideosBarPicture7 : kVideosBarPicture6), false, std::string(kTitle),
        pf::Image::named(kVideosBackPicture), nullptr);
    std::weak_ptr<QBVideosViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
        else if (me->presentingViewController()) me->dismissViewControllerAnimated(true);
    });
    view()->addSubview(m_bar);

    const double flowHeight = h - 20 - QBIPhoneTabbar::barHeight() - 40;
    m_videoFlowView = WaterflowView::initWithFrame({0, m_bar->bounds().height(), w, flowHeight});
    m_videoFlowView->setName("videoFlowView");
    m_videoFlowView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_videoFlowView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
    m_videoFlowView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
    view()->addSubview(m_videoFlowView);

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText);
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);

    m_headerView = NIVRefreshTableHeaderView::initWithFrame({0, -flowHeight, w, flowHeight});
    m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_videoFlowView->addSubview(m_headerView);
    m_headerView->refreshLastUpdatedDate();

    m_isGetVideos = true;
    getVideos();
}

// MARK: Requests

void QBVideosViewController::getVideos() {
    if (m_loadingView) {
        m_loadingView->setHidden(false);
        view()->bringSubviewToFront(m_loadingView.get());
    }
    m_serviceManager->sendUrlRequest(QBServer::contentURL("api") + "?method=video&pagesize=" +
                                     std::to_string(kPageSize) + "&pageno=" + std::to_string(m_page));
}

void QBVideosViewController::requestDidFinished(const pf::Value& reply) {
    if (!m_videoFlowView) return; // asked before the screen was built
    m_loadingView->setHidden(true);
    if (pf::textAt(reply, "result") != "1000") {
        pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
        return;
    }
    std::vector<QBVideo> videos;
    QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    if (const auto* list = std::get_if<QBContentList>(&parsed)) {
        for (const auto& item : *list)
            if (const auto* video = std::get_if<std::shared_ptr<QBVideo>>(&item); video && *video)
                videos.push_back(**video);
    }
    if (m_isGetVideos) {
        m_videosArray.insert(m_videosArray.end(), videos.begin(), videos.end());
        m_videoFlowView->reloadData();
        m_isGetVideos = false;
    } else if (m_isRefreshing) {
        m_videosArray = std::move(videos);
        m_videoFlowView->reloadData();
        m_isRefreshing = false;
        m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_videoFlowView);
    } else if (m_isLoadMoreVideos) {
        if (videos.empty()) toast(kNoMoreText);
        m_videosArray.insert(m_videosArray.end(), videos.begin(), videos.end());
        m_isLoading = false;
        m_isLoadMoreVideos = false;
        m_videoFlowView->reloadData();
    }
}

void QBVideosViewController::requestDidFailed() {
    if (!m_videoFlowView) return;
    m_loadingView->setHidden(true);
    // The page that failed is asked again by the next drag, so no page is skipped.
    if (m_isLoadMoreVideos && m_page > 1) --m_page;
    m_isRefreshing = false;
    m_isLoading = false;
    m_isLoadMoreVideos = false;
    m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_videoFlowView);
    toast(ReplyTexts::kNetworkError);
}

void QBVideosViewController::toast(const std::string& text) {
    auto alert =
        CustomAlertView::initWithFrame({0, (videosScreenHeight() - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}

// MARK: Waterfall

double QBVideosViewController::cardHeight(const QBVideo& video) {
    return QBVideoCell::pictureHeightFor(video) + kCardTextHeight;
}

int QBVideosViewController::flowViewNumberOfCells(WaterflowView&) { return static_cast<int>(m_videosArray.size()); }

std::shared_ptr<WaterflowCell> QBVideosViewController::flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                               const pf::IndexPath& indexPath) {
    const int row = indexPath.row;
    if (row < 0 || static_cast<size_t>(row) >= m_videosArray.size()) return WaterflowCell::initWithReuseIdentifier("");
    const QBVideo& video = m_videosArray[static_cast<size_t>(row)];
    const std::string identifier = "VIDEO - " + std::to_string(row) + " - " + video.videoImageGuid;
    auto card = std::dynamic_pointer_cast<QBVideoCell>(flowView.dequeueReusableCellWithReuseIdentifier(identifier));
    if (card) card->setVideo(video);
    else card = QBVideoCell::initWithReuseIdentifier(identifier, video, videosScreenWidth());
    card->videoImageView()->setTag(row);
    card->videoImageView()->setDelegate(
        std::static_pointer_cast<QBWebViewWithImageDelegate>(sharedSelf<QBVideosViewController>()));
    return card;
}

double QBVideosViewController::flowViewMargin(WaterflowView&, int marginType) {
    return marginType >= 0 && marginType <= 5 ? kCardMargin : 0;
}

double QBVideosViewController::flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath& indexPath) {
    const int row = indexPath.row;
    if (row < 0 || static_cast<size_t>(row) >= m_videosArray.size()) return 0;
    return cardHeight(m_videosArray[static_cast<size_t>(row)]);
}

// MARK: Scrolling and refresh

void QBVideosViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBVideosViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_headerView) m_headerView->nivRefreshScrollViewDidEndDragging(scrollView);
    if (m_isLoading) return;
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    if (scrollView.contentOffset().y < contentHeight - frameHeight || contentHeight <= frameHeight) return;
    m_page += 1;
    m_isLoading = true;
    m_isLoadMoreVideos = true;
    getVideos();
}

void QBVideosViewController::nivRefreshTableDidTriggerRefresh(int) {
    // A running further page would otherwise answer the refresh, or the refresh it.
    if (m_isLoadMoreVideos) {
        m_serviceManager->cancel();
        m_isLoading = false;
        m_isLoadMoreVideos = false;
    }
    m_isRefreshing = true;
    m_page = 1;
    getVideos();
}

// MARK: Playing

void QBVideosViewController::qbWebViewWithImageClicked(QBWebViewWithImage& view) {
    const int row = view.tag();
    if (row < 0 || static_cast<size_t>(row) >= m_videosArray.size()) return;
    m_videoPlayerViewController =
        QBVideoPlayerViewController::initWithContentURL(m_videosArray[static_cast<size_t>(row)].videoUrl);
    m_videoPlayerViewController->setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
    presentViewController(m_videoPlayerViewController, true);
}

void QBVideosViewController::moviePlayFinish() {
    if (auto app = AppDelegate::shared()) app->setPlayFinished(true);
}
