/*
 * Runs the phone theatre calendar screen. viewDidLoad builds the bar, the loading view, the
 * weekday strip and the tab bar, then sends the stage-count request. The service manager's
 * delegate callbacks hide the loading view and either build the calendar from the parsed days or
 * add a failed view whose refresh button removes that view and requests again. Each build sets
 * m_isFirst, so the first selected date reported afterwards is ignored; later selections post
 * "iscenter" YES and push the day browser with the calendar's days. UnHide posts "iscenter" NO
 * each time the screen appears.
 */
#include "media/QBInfoViewController.h"

#include "data/QBServer.h"
#include "media/EasyGalleryViewController.h"
#include "media/GregorianCalendar.h"
#include "media/StageDaysReply.h"
#include "media/VRQTACalendarRowCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <variant>

namespace {

constexpr const char* kInfoBarPicture = "nav_headImage";
constexpr const char* kWeekLabelPicture = "weeklabel.png";
constexpr const char* kInfoPageIn = "lumo_iphone_theater_in";
constexpr const char* kInfoPageOut = "lumo_iphone_theater_out";
constexpr const char* kInfoIsCenterKey = "iscenter";
constexpr double kInfoFailedViewY = 60;

bool infoFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double infoScreenWidth() { return pf::Screen::mainScreen().bounds().width(); }
double infoScreenHeight() { return pf::Screen::mainScreen().bounds().height(); }

// How the developer log shows a date: in UTC with its offset.
std::string infoDateText(double date) { return pf::DateFormatter("yyyy-MM-dd HH:mm:ss Z", "", "UTC").format(date); }

// Posts the app delegate's notification with an object holding a single "iscenter" member set to
// the given text.
void infoPostIsCenter(const char* value) {
    pf::Value info = pf::Value::object();
    info[kInfoIsCenterKey] = value;
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

} // namespace

QBInfoViewController::~QBInfoViewController() {
    // The calendar's delegate is cleared so the view cannot call back into a destroyed controller.
    if (m_myCalendarView) m_myCalendarView->setDelegate({});
}

std::shared_ptr<QBInfoViewController> QBInfoViewController::create() {
    auto screen = std::make_shared<QBInfoViewController>(Token{});
    screen->m_serviceManager = QBServiceManager::create();
    // The manager is wired to the screen before anything else, so the delegate is in place before
    // requestData sends the first request.
    screen->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(screen));
    return screen;
}

std::string QBInfoViewController::stageCountURL(double now) {
    // The POSIX locale keeps the Gregorian calendar and Western digits; the zone is the device's.
    const pf::DateFormatter dates("yyyy/MM/dd");
    // The window runs from 40 days before now (3456000 s = 40 x 86400) to 90 days after (7776000 s
    // = 90 x 86400), each end written as yyyy/MM/dd.
    return QBServer::contentURL("api") + "?method=stagecount&startdate=" + dates.format(now - kWindowBackSeconds) +
           "&enddate=" + dates.format(now + kWindowAheadSeconds);
}

void QBInfoViewController::viewDidLoad() {
    const double w = infoScreenWidth();
    const double h = infoScreenHeight();
    const double tab = QBIPhoneTabbar::barHeight();
    auto root = view();

    m_bar = QBNavgationbar::initWithBackgroundImage(pf::Image::named(kInfoBarPicture), false, std::string(kTitle),
                                                    nullptr, nullptr);
    root->addSubview(m_bar);

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText, {0, 0, w, h - 20 - tab});
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);

    auto week = pf::Image::named(kWeekLabelPicture);
    // When the picture is missing the strip gets a height of 0.
    const double weekHeight = week ? week->size().height : 0;
    m_weekLabelView = pf::ImageView::create({0, m_bar->bounds().height(), w, weekHeight});
    m_weekLabelView->setImage(week);
    root->addSubview(m_weekLabelView);

    root->setBackgroundColor(pf::Color::whiteColor());
    // The tab bar sits at h - tab on 7.0 or later and 20 points higher before that; 2 is the
    // selected tab index.
    root->addSubview(QBIPhoneTabbar::initWithOriginY(infoFromSeven() ? h - tab : h - 20 - tab, 2));

    requestData();
}

void QBInfoViewController::viewWillAppear(bool) {
    if (infoFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    UnHide();
    pf::Analytics::shared().beginLogPageView(kInfoPageIn);
    // On every appearance the calendar scrolls back to today, without animation, but only once it
    // has been built.
    if (m_myCalendarView) m_myCalendarView->scrollToDate(pf::Environment::current().now(), false);
}

void QBInfoViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kInfoPageOut); }

void QBInfoViewController::requestData() {
    showLoadingView();
    m_serviceManager->sendUrlRequest(stageCountURL(pf::Environment::current().now()));
}

void QBInfoViewController::showLoadingView() {
    m_loadingView->setHidden(false);
    // Brought to the front so it covers a calendar or failed view that was added later.
    view()->bringSubviewToFront(m_loadingView.get());
}

void QBInfoViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBInfoViewController::showRequestFailedView() {
    const double tab = QBIPhoneTabbar::barHeight();
    auto failed = QBRequesFailedView::initWithFrame(
        {0, kInfoFailedViewY, infoScreenWidth(), infoScreenHeight() - kInfoFailedViewY - tab});
    // Both are captured weakly, so the refresh block keeps neither the screen nor the failed view
    // alive; the old failed view is removed before the new request goes out.
    std::weak_ptr<QBInfoViewController> weakSelf = sharedSelf<QBInfoViewController>();
    std::weak_ptr<QBRequesFailedView> weakFailed = failed;
    failed->setRefreshButtonBlock([weakSelf, weakFailed] {
        if (auto shown = weakFailed.lock()) shown->removeFromSuperview();
        if (auto self = weakSelf.lock()) self->requestData();
    });
    view()->addSubview(failed);
}

void QBInfoViewController::Hide() { infoPostIsCenter("YES"); }
void QBInfoViewController::UnHide() { infoPostIsCenter("NO"); }

void QBInfoViewController::requestDidFinished(const pf::Value& reply) {
    hideLoadingView();
    std::optional<QBStageDays> days = stageDaysInReply(reply);
    // A reply from which no stage days can be read is handled like a failed request.
    if (!days) {
        showRequestFailedView();
        return;
    }
    buildCalendar(std::move(*days));
}

void QBInfoViewController::requestDidFailed() {
    hideLoadingView();
    showRequestFailedView();
}

void QBInfoViewController::buildCalendar(QBStageDays days) {
    const double w = infoScreenWidth();
    // The height comes from the longer screen side, so it does not depend on orientation.
    const double longer = std::max(w, infoScreenHeight());
    const double tab = QBIPhoneTabbar::barHeight();
    const double now = pf::Environment::current().now();
    m_isFirst = true;

    // A calendar from an earlier build is detached and removed before its replacement is made.
    if (m_myCalendarView) {
        m_myCalendarView->setDelegate({});
        m_myCalendarView->removeFromSuperview();
    }
    auto calendarView = VRQCalendarView::initWithFrame(
        {w / 320 * 15, infoFromSeven() ? 100.0 : 80.0, w / 320 * 290, longer - tab - 100});
    m_myCalendarView = calendarView;
    calendarView->setTag(kCalendarTag);
    calendarView->setDelegate(std::static_pointer_cast<VRQCalendarViewDelegate>(sharedSelf<QBInfoViewController>()));
    calendarView->setCalendar(GregorianCalendar(pf::Locale::current(), ""));
    calendarView->setRowCellClass(VRQCalendarCell::classOf<VRQTACalendarRowCell>());
    calendarView->setFirstDate(now - kWindowBackSeconds);
    calendarView->setLastDate(now + kWindowAheadSeconds);
    calendarView->setBackgroundColor(pf::Color::clear());
    calendarView->setPagingEnabled(true);
    // The side insets are one device pixel, for example 0.5 points at scale 2.
    const double pixel = 1 / pf::Environment::current().device().scale;
    calendarView->setContentInset({0, pixel, 0, pixel});
    // Rows take the days only when they are made: the days go in before any row can be.
    calendarView->setStageDataDic(std::make_shared<const QBStageDays>(std::move(days)));
    calendarView->setSelectedDate(now);
    view()->addSubview(calendarView);
    calendarView->scrollToDate(now, false);
}

void QBInfoViewController::calendarViewDidSelectDate(VRQCalendarView& calendarView, double date) {
    pf::devLog("date selected " + infoDateText(date));
    // The first selection reported after a build is consumed here and pushes nothing.
    if (m_isFirst) {
        m_isFirst = false;
        return;
    }
    auto browser = EasyGalleryViewController::create();
    browser->setSelectDate(date);
    if (auto days = calendarView.stageDataDic()) browser->setDataDic(*days);
    Hide();
    // Hide has already posted "iscenter" YES even if there is no navigation controller to push on.
    if (auto nav = navigationController()) nav->pushViewController(browser, true);
}
