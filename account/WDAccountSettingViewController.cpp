/*
 * Runs the phone nickname page: a name field, an availability label refreshed by a repeating
 * timer, and a save button. viewDidLoad creates two request managers, each with its own
 * NickReplyRelay. The save manager's replies reach requestDidFinished and requestDidFailed; the
 * check manager's reach checkDidFinish, and its failures are dropped. A save sends an availability
 * check first and, once a check has passed, the rename request; m_isValidateUsername and
 * m_isUpdateName tell their replies apart. Leaving the navigation stack stops the timer and
 * cancels both managers, and subclasses replace the layout and message hooks.
 */
#include "account/WDAccountSettingViewController.h"

#include "account/QBAccountRequests.h"
#include "account/WDSetUserInfoViewController.h"
#include "data/QBServiceManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

const pf::Device& nickDevice() { return pf::Environment::current().device(); }
bool nickFromSeven() { return nickDevice().systemVersionNumber() >= 7.0; }

// Tells the page whether a reply belongs to a save or to the timer's check.
class NickReplyRelay : public QBServiceManagerDelegate {
public:
    // The relay holds the page weakly, so a late reply after the page is gone is dropped rather
    // than keeping the page alive. The check flag picks which of the page's handlers a reply
    // reaches.
    NickReplyRelay(std::weak_ptr<WDAccountSettingViewController> page, bool check)
        : m_page(std::move(page)), m_check(check) {}
    void requestDidFinished(const pf::Value& reply) override {
        auto page = m_page.lock();
        if (!page) return;
        if (m_check) page->checkDidFinish(reply);
        else page->requestDidFinished(reply);
    }
    // Failures of the timer's checks are ignored, so the label keeps its last text until a later
    // check answers.
    void requestDidFailed() override {
        auto page = m_page.lock();
        if (page && !m_check) page->requestDidFailed();
    }

private:
    std::weak_ptr<WDAccountSettingViewController> m_page;
    bool m_check;
};

} // namespace

// Each member is tested for null, because the timer and managers exist only once viewDidLoad has
// run.
WDAccountSettingViewController::~WDAccountSettingViewController() {
    stopTimer();
    if (m_serviceManager) m_serviceManager->cancel();
    if (m_checkManager) m_checkManager->cancel();
}

std::shared_ptr<WDAccountSettingViewController>
WDAccountSettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDAccountSettingViewController>(nibName);
}

// Length is counted in UTF-16 units, not bytes. A single Han character is 1 unit, while a
// character outside the Basic Multilingual Plane counts 2, so four of those reach the limit of 8.
// An empty name is refused.
bool WDAccountSettingViewController::validateInput(const std::string& text) {
    const size_t n = pf::utf16Length(text);
    return n >= 1 && n <= kNameMaxLength;
}

void WDAccountSettingViewController::viewDidLoad() {
    auto self = sharedSelf<WDAccountSettingViewController>();
    // Each manager gets its own relay kept on the page, so a save reply and a check reply cannot
    // be mixed up even when both are in flight.
    m_serviceManager = QBServiceManager::create();
    m_saveRelay = std::make_shared<NickReplyRelay>(self, false);
    m_serviceManager->setDelegate(m_saveRelay);
    m_checkManager = QBServiceManager::create();
    m_checkRelay = std::make_shared<NickReplyRelay>(self, true);
    m_checkManager->setDelegate(m_checkRelay);

    buildPage();

    std::weak_ptr<WDAccountSettingViewController> weak = self;
    // The timer repeats every kCheckInterval (3 seconds). Thanks to the weak capture, it never
    // keeps the page alive, and a tick after the page is gone does nothing.
    m_timer = pf::Environment::current().runLoop().scheduleTimer(kCheckInterval, true, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->timerAction();
    });
}

void WDAccountSettingViewController::wire(const std::shared_ptr<pf::Button>& button,
                                          void (WDAccountSettingViewController::*action)()) {
    button->addTarget(sharedSelf<WDAccountSettingViewController>(), action, pf::ControlEvent::TouchUpInside);
}

void WDAccountSettingViewController::buildPage() {
    auto self = sharedSelf<WDAccountSettingViewController>();
    const double w = nickDevice().screenWidth;
    auto root = view();
    root->setFrame({0, 0, w, nickDevice().screenHeight});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));

    // Behind everything: a touch outside the field closes the keyboard.
    auto behind = pf::Control::create(root->bounds());
    behind->setName("ctl");
    behind->addTarget(self, &WDAccountSettingViewController::ctlClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(behind);

    // What the layout file holds; from system 7 the field group sits 44 points higher.
    const double lift = nickFromSeven() ? 44 : 0;
    // From system 7, with lift 44, the box and field sit at y 80 and the hint at 128. Before that
    // they sit at 124 and 172.
    m_textFieldBackgroundView = pf::View::create({10, 124 - lift, w - 20, 44});
    m_textFieldBackgroundView->setBackgroundColor(pf::Color::white(1));
    m_textFieldBackgroundView->layer().setCornerRadius(5);
    root->addSubview(m_textFieldBackgroundView);
    m_nameField = pf::TextField::create({20, 124 - lift, w - 40, 44});
    m_nameField->setName("userNameInputTextField");
    m_nameField->setPlaceholder("请输入昵称");
    root->addSubview(m_nameField);
    m_hintLabel = pf::Label::create({15, 172 - lift, w - 30, 20});
    m_hintLabel->setText("昵称长度为1-8个字");
    m_hintLabel->setFont(pf::Font::systemFont(13));
    m_hintLabel->setTextColor(QBUtil::colorWithRed(120, 120, 120));
    root->addSubview(m_hintLabel);
    m_ishavelabel = pf::Label::create({15, 154, w - 30, 20});
    m_ishavelabel->setName("ishavelabel");
    m_ishavelabel->setFont(pf::Font::systemFont(13));
    m_ishavelabel->setTextColor(QBUtil::colorWithRed(179, 33, 33));
    root->addSubview(m_ishavelabel);
    m_saveButton = pf::Button::create(pf::ButtonType::Custom, {10, 190, w - 20, 40});
    m_saveButton->setName("saveButton");
    m_saveButton->setTitle("保存");
    m_saveButton->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    m_saveButton->layer().setCornerRadius(5);
    root->addSubview(m_saveButton);
    wire(m_saveButton, &WDAccountSettingViewController::saveButtonClick);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("账号设置"), true, false);
    std::weak_ptr<WDAccountSettingViewController> weak = self;
    // The bar's back button posts the iscenter notification first, then pops, which also stops the
    // timer.
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) {
            me->UnHide();
            me->pop();
        }
    });
    root->addSubview(m_bar);

    // The field starts with the stored name, so the first ticks find it unchanged and clear the
    // label without a request.
    m_nameField->setText(storedName());
    m_nameField->setReturnKeyType(pf::ReturnKeyType::Done);
    m_nameField->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    m_nameField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));

    m_waitingView = QBLoadingView::initWithTitleText("保存中...");
    m_waitingView->setHidden(true);
    root->addSubview(m_waitingView);
}

void WDAccountSettingViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(pageBeginKey());
    if (!nickDevice().isPad() && nickFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void WDAccountSettingViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(pageEndKey()); }

void WDAccountSettingViewController::didMoveToParentViewController(pf::ViewController* parent) {
    // Off the stack, whichever way: the checks end, and a late reply reaches nobody.
    if (parent) return;
    stopTimer();
    m_serviceManager->cancel();
    m_checkManager->cancel();
}

bool WDAccountSettingViewController::timerRunning() const { return m_timer && m_timer->isValid(); }

void WDAccountSettingViewController::stopTimer() {
    // Invalidating stops the run loop from firing the timer. Resetting makes timerRunning report
    // false and turns a second call into a no-op.
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
}

void WDAccountSettingViewController::pop() {
    stopTimer();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void WDAccountSettingViewController::UnHide() {
    pf::Value info = pf::Value::object();
    info["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

void WDAccountSettingViewController::ctlClick() { (void)m_nameField->resignFirstResponder(); }

void WDAccountSettingViewController::showWaitingView() {
    view()->bringSubviewToFront(m_waitingView.get());
    m_waitingView->setHidden(false);
}

void WDAccountSettingViewController::hideWaitingView() { m_waitingView->setHidden(true); }

std::string WDAccountSettingViewController::storedName() const {
    const pf::Value record = WDUserManager::localUserInfo();
    // A missing record, a missing singername or a non-string value all give the empty string.
    // validateInput never accepts that, so an empty field is reported as a length error, not as
    // unchanged.
    if (!record.is_object()) return {};
    auto it = record.find("singername");
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// MARK: Availability check

void WDAccountSettingViewController::timerAction() {
    // The checks run in a fixed order: length, control characters, then unchanged name. Only a
    // name that passes all three is sent.
    const std::string text = m_nameField->text();
    if (!validateInput(text)) {
        m_ishavelabel->setText("用户名长度错误!");
        return;
    }
    if (pf::hasControlCharacter(text)) {
        m_ishavelabel->setText(kControlCharacterText);
        return;
    }
    if (text == storedName()) {
        m_ishavelabel->setText("");
        return;
    }
    // Only the latest name's answer counts: a slow earlier one must not overwrite it.
    m_checkManager->cancel();
    QBAccountRequests::send(*m_checkManager, QBAccountRequests::isHaveSingerName(text));
}

void WDAccountSettingViewController::checkDidFinish(const pf::Value& reply) {
    // The code treats result 1000 as the name being free; any other result shows the taken
    // message.
    m_ishavelabel->setText(QBAccountRequests::resultOf(reply) == "1000" ? "昵称可以使用." : "昵称重复!");
}

// MARK: Save

void WDAccountSettingViewController::saveButtonClick() {
    // These are the same three checks as timerAction, but here a failure shows a dialog and clears
    // the field, and an unchanged name just leaves the page.
    const std::string text = m_nameField->text();
    if (!validateInput(text)) return refuseInvalidName();
    if (pf::hasControlCharacter(text)) return refuseControlCharacters();
    if (text == storedName()) return pop();
    showWaitingView();
    // The first save sends an availability check with m_isValidateUsername set. If the reply is
    // ok, requestDidFinished sets m_canChange and calls this again, which now sends the rename
    // with the record's sid and the stored pkey (empty when there is none). m_canChange stays true
    // afterwards, so a later save on this page goes straight to the rename.
    if (m_canChange) {
        m_isUpdateName = true;
        const pf::Value record = WDUserManager::localUserInfo();
        const std::string pkey = WDUserManager::getUserPkey().value_or("");
        QBAccountRequests::send(*m_serviceManager,
                                QBAccountRequests::updateSingerName(QBAccountRequests::sidOf(record), pkey, text));
    } else {
        m_isValidateUsername = true;
        QBAccountRequests::send(*m_serviceManager, QBAccountRequests::isHaveSingerName(text));
    }
}

void WDAccountSettingViewController::requestDidFinished(const pf::Value& reply) {
    hideWaitingView();
    const bool ok = QBAccountRequests::resultOf(reply) == "1000";
    // Each flag is cleared before acting, so the saveButtonClick re-entered below can set
    // m_isUpdateName for its own reply.
    if (m_isUpdateName) {
        m_isUpdateName = false;
        if (!ok) return showSaveFailed();
        // The name is read from the field again and stored under singername, starting from an
        // empty object when the record is not one. After that, storedName() matches and the timer
        // stops sending checks.
        const std::string name = m_nameField->text();
        showSaved();
        pf::Value record = WDUserManager::localUserInfo();
        if (!record.is_object()) record = pf::Value::object();
        record["singername"] = name;
        WDUserManager::setLocalUserInfo(record);
        nameSaved(name);
        pop();
        return;
    }
    if (m_isValidateUsername) {
        m_isValidateUsername = false;
        // A refused check leaves m_canChange false, so the next save checks again.
        m_canChange = ok;
        if (ok) return saveButtonClick();
        showDialog("用户名已占用请重新输入");
    }
}

void WDAccountSettingViewController::requestDidFailed() {
    hideWaitingView();
    // Both flags are cleared, so a reply arriving after a failure matches neither branch and only
    // hides the waiting view.
    m_isUpdateName = false;
    m_isValidateUsername = false;
    showNetworkFailure();
}

// MARK: Field

bool WDAccountSettingViewController::textFieldShouldReturn(pf::TextField& textField) {
    (void)textField.resignFirstResponder();
    return true;
}

bool WDAccountSettingViewController::textFieldShouldChangeCharactersInRange(pf::TextField&, pf::TextRange range,
                                                                            const std::string&) {
    // Only where an edit begins is tested: edits starting at index 8 or earlier pass, and 8 + 1 =
    // 9 is the first refused. The replacement's length is not looked at, so validateInput is what
    // holds names to 1 to 8 units.
    return range.location < kNameMaxLength + 1;
}

// MARK: Phone hooks

void WDAccountSettingViewController::refuseInvalidName() {
    showDialog("长度有误，请重新输入");
    // An empty field makes the timer show the length message until a new name is typed.
    m_nameField->setText("");
}

void WDAccountSettingViewController::refuseControlCharacters() {
    showDialog("昵称含有无效字符，请重新输入");
    m_nameField->setText("");
}

void WDAccountSettingViewController::showSaved() { showDialog("保存成功"); }

void WDAccountSettingViewController::nameSaved(const std::string& name) {
    // The previous page's name label is updated only when that page and its label are both set.
    if (m_svc && m_svc->userNameLabel()) m_svc->userNameLabel()->setText(name);
}

void WDAccountSettingViewController::showSaveFailed() { showDialog("保存失败"); }

void WDAccountSettingViewController::showNetworkFailure() { showToast("账号名称修改失败"); }

void WDAccountSettingViewController::showDialog(const std::string& text) {
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void WDAccountSettingViewController::showToast(const std::string& text) {
    // On a pad the toast sits at y 354; on a phone it is centred, so a 568-point screen gives (568
    // - 60) / 2 = 254.
    const double y = nickDevice().isPad() ? 354 : (nickDevice().screenHeight - 60) / 2;
    auto toast = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
