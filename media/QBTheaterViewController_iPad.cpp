/*
 * Shows the tablet theatre tab. viewDidLoad adds the side bar, the top bar and a visible loading
 * cover, then sends one stage-count request for the current time. A reply that parses into stage
 * days hides the cover and embeds a fresh EasyGalleryViewController, replacing any earlier one. A
 * failed or unparsable reply shows a failure view whose button puts the cover back and asks again.
 * m_request always holds the latest request, so a new request or destruction cancels the one still
 * running.
 */
#include "media/QBTheaterViewController_iPad.h"

#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "media/FTGalleryInnerScrollView.h"
#include "media/QBInfoViewController.h"
#include "media/StageDaysReply.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBiPadTopBar.h"
#include "widgets/BookShopController.h"
#include "widgets/QBRequesFailedView.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

namespace {

constexpr const char* kTheaterPageIn = "lumo_ipad_theater_in";
constexpr const char* kTheaterPageOut = "lumo_ipad_theater_out";
// Row of CustomIPadTabView to highlight for this tab.
constexpr int kTheaterSideBarRow = 4;
constexpr double kTheaterPadWidth = 1024;
constexpr double kTheaterPadHeight = 768;

bool theaterFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

} // namespace

// Cancels the request still running, if there is one.
QBTheaterViewController_iPad::~QBTheaterViewController_iPad() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_request) m_request->cancel();
}

std::shared_ptr<QBTheaterViewController_iPad>
QBTheaterViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBTheaterViewController_iPad>(nibName);
}

void QBTheaterViewController_iPad::viewDidLoad() {
    // What the layout file holds.
    view()->setBackgroundColor(pf::Color::whiteColor());

    std::weak_ptr<QBTheaterViewController_iPad> weak = sharedSelf<QBTheaterViewController_iPad>();
    pf::NotificationCenter::defaultCenter().addObserver(sharedSelf<QBTheaterViewController_iPad>(),
                                                        FTGalleryInnerScrollView::kDidSelectedUrlNotification,
                                                        [weak](const pf::Notification& n) {
                                                            if (auto self = weak.lock())
                                                                self->galleryInnerScrollViewDidSelectedUrl(n);
                                                        });
    // The cover is added before the request is sent, so it shows while the reply is awaited.
    loadSubviews();
    requestData();
}

void QBTheaterViewController_iPad::loadSubviews() {
    auto root = view();
    root->addSubview(CustomIPadTabView::initWithHighlightIndex(kTheaterSideBarRow));
    auto topBar = QBiPadTopBar::create();
    root->addSubview(topBar);
    const double x = topBar->frame().x();
    // The cover spans from the top bar's x to the right edge of the 1024 by 768 screen, at full
    // height.
    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText, {x, 0, kTheaterPadWidth - x, kTheaterPadHeight});
    root->addSubview(m_loadingView);
    m_loadingView->setHidden(false);
}

void QBTheaterViewController_iPad::viewWillAppear(bool) { pf::Analytics::shared().beginLogPageView(kTheaterPageIn); }

void QBTheaterViewController_iPad::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kTheaterPageOut); }

void QBTheaterViewController_iPad::requestData() {
    // Only one request is live at a time; the callbacks below clear m_request only for this one.
    if (m_request) m_request->cancel();
    m_request = pf::HttpRequest::requestWithURL(QBInfoViewController::stageCountURL(pf::Environment::current().now()));
    m_request->setDelegate(
        std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBTheaterViewController_iPad>()));
    m_request->startAsynchronous();
}

void QBTheaterViewController_iPad::showRequestFailedView() {
    // 108 + 916 reaches the screen's 1024-point right edge; the view spans from y 60 to y 714.
    auto failed = QBRequesFailedView::initWithFrame({108, 60, 916, 654});
    std::weak_ptr<QBTheaterViewController_iPad> weakSelf = sharedSelf<QBTheaterViewController_iPad>();
    std::weak_ptr<QBRequesFailedView> weakFailed = failed;
    // Both captures are weak. A strong capture of the failure view inside its own stored block
    // would keep that view alive.
    failed->setRefreshButtonBlock([weakSelf, weakFailed] {
        // The failure view removes itself before the retry; a further failure adds a new one.
        if (auto shown = weakFailed.lock()) shown->removeFromSuperview();
        if (auto self = weakSelf.lock()) {
            self->showLoadingView();
            self->requestData();
        }
    });
    view()->addSubview(failed);
}

void QBTheaterViewController_iPad::showLoadingView() {
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void QBTheaterViewController_iPad::hideLoadingView() { m_loadingView->setHidden(true); }

void QBTheaterViewController_iPad::requestFinished(pf::HttpRequest& request) {
    // A reply from a request that has already been replaced leaves m_request alone.
    if (&request == m_request.get()) m_request.reset();
    hideLoadingView();
    // A reply that does not parse into stage days is treated like a network failure.
    std::optional<QBStageDays> days = stageDaysInReply(QBServiceRequests::parseReply(request.responseString()));
    if (!days) {
        showRequestFailedView();
        return;
    }

    // The previous browser's view is taken off the screen before a new browser is built.
    if (m_easyController) {
        if (auto old = m_easyController->viewIfLoaded()) old->removeFromSuperview();
        m_easyController.reset();
    }
    auto browser = EasyGalleryViewController::create();
    browser->setSelectDate(pf::Environment::current().now());
    browser->setDataDic(std::move(*days));
    m_easyController = browser;
    auto browserView = browser->view();
    view()->addSubview(browserView);
    // Placed right of the side bar, 70 points down from system 7 on and 50 points before that.
    browserView->setFrame({{108, theaterFromSeven() ? 70.0 : 50.0}, EasyGalleryViewController::kTabletSize});
}

void QBTheaterViewController_iPad::requestFailed(pf::HttpRequest& request) {
    if (&request == m_request.get()) m_request.reset();
    hideLoadingView();
    showRequestFailedView();
}

void QBTheaterViewController_iPad::galleryInnerScrollViewDidSelectedUrl(const pf::Notification& notification) {
    // A non-string object becomes an empty string, which then fails the scheme check.
    const std::string url = notification.object.is_string() ? notification.object.get<std::string>() : std::string();
    const std::string scheme = pf::urlScheme(url);
    if (scheme != "http" && scheme != "https") {
        pf::devLog("A show link that is no web address is not opened");
        return;
    }
    auto browser = BookShopController::create();
    browser->setBaseUrl(url);
    presentViewController(browser, true);
}
