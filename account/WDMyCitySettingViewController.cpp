/*
 * Runs the phone city page. On load it builds the location label and save button, makes two
 * request managers that each have their own relay, and starts location updates. Each new position
 * sends a lookup on the lookup manager, and that reply sets the city both on this page and on the
 * opener. A save click either hands the city to an unfinished profile form and returns, or sends
 * it on the save manager; once the server accepts it, the city is stored in the local user record
 * and the page pops. The flags m_isGetCity and m_isUpdateCity let a reply count only while its
 * kind of request is outstanding, and the virtual hooks are where the tablet subclass changes
 * behaviour.
 */
#include "account/WDMyCitySettingViewController.h"

#include "account/QBAccountRequests.h"
#include "account/WDSetUserInfoViewController.h"
#include "data/QBServiceManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetric.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

const pf::Device& cityDevice() { return pf::Environment::current().device(); }
// True from system version 7.0 on. The page changes the status bar style only on such systems, and
// only on phones.
bool cityFromSeven() { return cityDevice().systemVersionNumber() >= 7.0; }

// Tells the page which of its two managers a reply came through.
class CityReplyRelay : public QBServiceManagerDelegate {
public:
    // Holds the page only weakly. The page keeps this relay alive through m_lookupRelay or
    // m_saveRelay, so a strong pointer back to the page would form a cycle and neither would be
    // freed.
    CityReplyRelay(std::weak_ptr<WDMyCitySettingViewController> page, bool lookup)
        : m_page(std::move(page)), m_lookup(lookup) {}
    // A reply that arrives after the page is gone is dropped. Otherwise the flag chosen at
    // construction sends it to the lookup handler or the save handler.
    void requestDidFinished(const pf::Value& reply) override {
        auto page = m_page.lock();
        if (!page) return;
        if (m_lookup) page->lookupDidFinish(reply);
        else page->saveDidFinish(reply);
    }
    // Passes the kind on, so the page clears only that kind's in-flight flag and leaves the other
    // request's flag alone.
    void requestDidFailed() override {
        if (auto page = m_page.lock()) page->requestDidFailed(m_lookup);
    }

private:
    std::weak_ptr<WDMyCitySettingViewController> m_page;
    bool m_lookup;
};

// Returns the string under key. It gives an empty string when the reply is not an object, lacks
// the key, or holds a non-string there; for example, {"provincecity": 5} yields "".
std::string cityText(const pf::Value& v, const char* key) {
    if (!v.is_object()) return {};
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// Stops location updates and cancels any request still out on either manager before the page goes
// away. Each member is checked first because viewDidLoad, which creates them, may never have run.
WDMyCitySettingViewController::~WDMyCitySettingViewController() {
    if (m_locationManager) m_locationManager->stopUpdatingLocation();
    if (m_lookupManager) m_lookupManager->cancel();
    if (m_saveManager) m_saveManager->cancel();
}

std::shared_ptr<WDMyCitySettingViewController>
WDMyCitySettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDMyCitySettingViewController>(nibName);
}

// Sets the text first, then measures it. For text 60 points wide the frame becomes x = 320 − 60 −
// 40 = 220 with width 60; text 250 wide is capped at 180, giving x = 100. The label keeps its own
// y.
void WDMyCitySettingViewController::fitCityLabel(pf::Label& label, const std::string& text) {
    label.setText(text);
    const double w = std::min(kFittedMaxWidth, pf::TextMetric::width(text, pf::Font::systemFont(15)));
    label.setFrame({kFittedRightEdge - w - kFittedGap, label.frame().y(), w, 15});
}

void WDMyCitySettingViewController::viewDidLoad() {
    auto self = sharedSelf<WDMyCitySettingViewController>();
    // The page is 500 wide on a tablet and the full screen width on a phone.
    const double w = cityDevice().isPad() ? 500 : cityDevice().screenWidth;
    auto root = view();
    root->setFrame({0, 0, w, cityDevice().screenHeight});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));

    // Lookups and saves each get their own manager and relay, so the relay alone tells which kind
    // a reply is, and a lookup reply can never be read as a save answer.
    m_lookupManager = QBServiceManager::create();
    m_lookupRelay = std::make_shared<CityReplyRelay>(self, true);
    m_lookupManager->setDelegate(m_lookupRelay);
    m_saveManager = QBServiceManager::create();
    m_saveRelay = std::make_shared<CityReplyRelay>(self, false);
    m_saveManager->setDelegate(m_saveRelay);

    // What the layout file holds: the location label and the save button.
    const double top = QBNavgationbar::barFrame().height();
    // Both controls sit below the navigation bar's height, 30 and 100 points under it, and are 268
    // wide.
    m_userLocationShowLabel = pf::Label::create({26, top + 30, 268, 40});
    m_userLocationShowLabel->setName("userLocationShowLabel");
    root->addSubview(m_userLocationShowLabel);
    m_saveButton = pf::Button::create(pf::ButtonType::Custom, {26, top + 100, 268, 40});
    m_saveButton->setName("saveButton");
    m_saveButton->setTitle("保存");
    m_saveButton->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    root->addSubview(m_saveButton);
    // Runs after the save button exists, because both the phone and the tablet versions of
    // buildBars wire that button.
    buildBars();

    // Zero lines with character wrapping lets a long city name or error message wrap inside the
    // 268-wide label instead of being cut.
    m_userLocationShowLabel->setNumberOfLines(0);
    m_userLocationShowLabel->setLineBreakMode(pf::LineBreakMode::CharWrap);

    // Updates start at load and run for the page's whole life. Each move past kDistanceFilter
    // brings another position and so another lookup.
    m_locationManager = pf::LocationManager::create();
    m_locationManager->setDelegate(std::static_pointer_cast<pf::LocationManagerDelegate>(self));
    m_locationManager->setDesiredAccuracy(pf::LocationManager::kAccuracyBest);
    m_locationManager->setDistanceFilter(kDistanceFilter);
    // Permission is asked for only from system version 8.0, and before updates start.
    if (cityDevice().systemVersionNumber() >= 8.0) m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();
}

void WDMyCitySettingViewController::buildBars() {
    auto self = sharedSelf<WDMyCitySettingViewController>();
    // The left button's block holds the page weakly, so the bar that the page owns does not keep
    // the page alive.
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("我的城市"), true, false);
    std::weak_ptr<WDMyCitySettingViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->returnToOpener();
    });
    view()->addSubview(m_bar);
    m_saveButton->layer().setCornerRadius(5);
    wireSaveButton(m_saveButton);
}

// Bound on TouchUpInside through a weak pointer, so a tap that arrives after the page is gone does
// nothing.
void WDMyCitySettingViewController::wireSaveButton(const std::shared_ptr<pf::Button>& button) {
    std::weak_ptr<WDMyCitySettingViewController> weak = sharedSelf<WDMyCitySettingViewController>();
    button->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->saveButtonClick();
        },
        pf::ControlEvent::TouchUpInside);
}

void WDMyCitySettingViewController::viewWillAppear(bool) {
    // The logging keys come from the hooks, so the tablet subclass logs under its own names.
    // Phones from 7.0 get the default status bar here and the light one back on leaving.
    pf::Analytics::shared().beginLogPageView(pageBeginKey());
    if (!cityDevice().isPad() && cityFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void WDMyCitySettingViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(pageEndKey());
    if (!cityDevice().isPad() && cityFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
}

void WDMyCitySettingViewController::returnToOpener() {
    // Does nothing when the page is not in a navigation stack.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// MARK: Phone hooks

bool WDMyCitySettingViewController::opensForForm() const { return m_svc && !m_svc->isLogin(); }

void WDMyCitySettingViewController::writeFormCity(const std::string& city) {
    // Writes into the opener's profile-form city label. Nothing happens when there is no opener or
    // it has no such label.
    if (m_svc && m_svc->cityNameLabel()) m_svc->cityNameLabel()->setText(city);
}

void WDMyCitySettingViewController::showCityOnOpener(const std::string& city) {
    if (!m_svc) return;
    // A logged-in opener gets its fitted city label. Any other opener gets the form label through
    // writeFormCity.
    if (m_svc->isLogin()) {
        if (auto label = m_svc->loginSuccessCityNameLabel()) fitCityLabel(*label, city);
    } else {
        writeFormCity(city);
    }
}

// On a location error, the lost-city text is written to the local record only when the opener is
// logged in.
bool WDMyCitySettingViewController::storesLostCity() const { return m_svc && m_svc->isLogin(); }

void WDMyCitySettingViewController::showNetworkFailure(const std::string& text) {
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void WDMyCitySettingViewController::showToast(const std::string& text) {
    // On a tablet the 60-high toast sits at y 354; on a phone it is centred, so a 568-high screen
    // puts it at (568 − 60) / 2 = 254.
    const double y = cityDevice().isPad() ? 354 : (cityDevice().screenHeight - 60) / 2;
    auto toast = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}

// MARK: Position and replies

void WDMyCitySettingViewController::didUpdateToLocation(pf::LocationManager&, const pf::Location& newLocation,
                                                        const std::optional<pf::Location>&) {
    // Marks a lookup as outstanding; lookupDidFinish ignores replies while this is false. Every
    // new position sends another lookup on the same shared flag, so the first reply to come back
    // clears it and later ones are ignored until the next position arrives.
    m_isGetCity = true;
    QBAccountRequests::send(*m_lookupManager,
                            QBAccountRequests::getprovincecity(newLocation.latitude, newLocation.longitude));
}

// Only a result of "1000" takes the reply's provincecity text as the city and shows it on the
// opener and here. Any other result shows the failure text and resets the city to kNoCity, which a
// later save would send as it stands.
void WDMyCitySettingViewController::lookupDidFinish(const pf::Value& reply) {
    if (!m_isGetCity) return;
    if (QBAccountRequests::resultOf(reply) == "1000") {
        m_cityStr = cityText(reply, "provincecity");
        showCityOnOpener(m_cityStr);
        m_userLocationShowLabel->setText("您当前所在城市：" + m_cityStr);
    } else {
        m_userLocationShowLabel->setText("定位失败，请稍后重试");
        m_cityStr = kNoCity;
    }
    m_userLocationShowLabel->setTextAlignment(pf::TextAlignment::Center);
    m_isGetCity = false;
}

// Clears the flag before anything else, so a second reply is ignored. saveAnswered always hears
// the outcome; only an accepted save stores the city locally and returns to the opener.
void WDMyCitySettingViewController::saveDidFinish(const pf::Value& reply) {
    if (!m_isUpdateCity) return;
    m_isUpdateCity = false;
    const bool accepted = QBAccountRequests::resultOf(reply) == "1000";
    saveAnswered(accepted);
    if (!accepted) return;
    storeCity(m_cityStr);
    returnToOpener();
}

void WDMyCitySettingViewController::requestDidFailed(bool lookup) {
    // Only the kind that failed: the other one's reply is still to come.
    (lookup ? m_isGetCity : m_isUpdateCity) = false;
    // A failed save still reaches saveAnswered with false, which is how the tablet hides its box.
    // Either kind of failure then shows the location failure text and resets the city to kNoCity.
    if (!lookup) saveAnswered(false);
    m_userLocationShowLabel->setText("定位失败，请检查网络连接");
    m_cityStr = kNoCity;
    showNetworkFailure("定位失败,请检查网络连接");
}

void WDMyCitySettingViewController::didFailWithError(pf::LocationManager&, const pf::LocationError&) {
    const std::string text = "无法定位您的位置，可能由于您在设置隐私里将定位关闭。";
    m_userLocationShowLabel->setText(text);
    // The label is resized to the message's measured size in the 17-point system font, wrapped by
    // character within 268 × 100.
    const pf::Size size = pf::TextMetric::size(text, pf::Font::systemFont(17), {268, 100}, pf::LineBreakMode::CharWrap);
    const pf::Rect f = m_userLocationShowLabel->frame();
    m_userLocationShowLabel->setFrame({f.x(), f.y(), size.width, size.height});
    m_cityStr = kNoCity;
    // The opener always sees kNoCity. The local record gets it only where storesLostCity allows.
    if (storesLostCity()) storeCity(kNoCity);
    showCityOnOpener(kNoCity);
    showToast("定位失败，可能由于您在设置隐私里将定位关闭。");
}

void WDMyCitySettingViewController::saveButtonClick() {
    // saveStarted runs first so the tablet box shows at once. For an opener's profile form the
    // city goes only into that form and no request is sent.
    saveStarted();
    if (opensForForm()) {
        writeFormCity(m_cityStr);
        saveEnded();
        returnToOpener();
        return;
    }
    // The sid and pkey come from the local record. A missing or non-string pkey is sent as an
    // empty string.
    const pf::Value record = WDUserManager::localUserInfo();
    const auto pkey = record.is_object() && record.contains("pkey") && record["pkey"].is_string()
                          ? record["pkey"].get<std::string>()
                          : std::string();
    // Set before sending, so saveDidFinish accepts the answer when it arrives.
    m_isUpdateCity = true;
    QBAccountRequests::send(*m_saveManager,
                            QBAccountRequests::updateSingerCity(QBAccountRequests::sidOf(record), pkey, m_cityStr));
}

// Reads, edits and writes back the whole local record, so the other keys survive. A record that is
// not an object is replaced by a new object holding only myCity.
void WDMyCitySettingViewController::storeCity(const std::string& city) {
    pf::Value record = WDUserManager::localUserInfo();
    if (!record.is_object()) record = pf::Value::object();
    record["myCity"] = city;
    WDUserManager::setLocalUserInfo(record);
}
