#include "account/PasswordSettingViewController.h"

#include "account/QBAccountRequests.h"
#include "data/QBServiceManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

const pf::Device& passwordDevice() { return pf::Environment::current().device(); }

class PasswordReplyRelay : public QBServiceManagerDelegate {
public:
    explicit PasswordReplyRelay(std::weak_ptr<PasswordSettingViewController> page) : m_page(std::move(page)) {}
    void requestDidFinished(const pf::Value& reply) override {
        if (auto page = m_page.lock()) page->requestDidFinished(reply);
    }
    void requestDidFailed() override {
        if (auto page = m_page.lock()) page->requestDidFailed();
    }

private:
    std::weak_ptr<PasswordSettingViewController> m_page;
};

} // namespace

PasswordSettingViewController::~PasswordSettingViewController() {
    if (m_closeTimer) m_closeTimer->invalidate();
    if (m_servicManager) m_servicManager->cancel();
}

std::shared_ptr<PasswordSettingViewController>
PasswordSettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<PasswordSettingViewController>(nibName);
}

void PasswordSettingViewController::viewDidLoad() {
    auto self = sharedSelf<PasswordSettingViewController>();
    m_servicManager = QBServiceManager::create();
    m_relay = std::make_shared<PasswordReplyRelay>(self);
    m_servicManager->setDelegate(m_relay);
    setupViews();
    auto tap = pf::TapGestureRecognizer::create();
    std::weak_ptr<PasswordSettingViewController> weak = self;
    tap->addTarget(std::weak_ptr<void>(self), [weak](pf::GestureRecognizer&) {
        if (auto me = weak.lock()) me->tapInSettingView();
    });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
}

void PasswordSettingViewController::setupViews() { buildPage(); }

void PasswordSettingViewController::addFields(const std::shared_ptr<pf::View>& form, double x, double y, double width) {
    auto self = std::static_pointer_cast<pf::TextFieldDelegate>(sharedSelf<PasswordSettingViewController>());
    struct Row {
        std::shared_ptr<pf::TextField>* field;
        const char* name;
        const char* hint;
    };
    const Row rows[] = {{&m_old, "oldPasswordInputTextField", "请输入旧密码"},
                        {&m_new, "newPasswordInputTextField", "请设置新密码"},
                        {&m_confirm, "confirmPasswordInputTextField", "请再次输入新密码"}};
    for (const auto& row : rows) {
        auto box = pf::View::create({x, y, width, 44});
        box->setBackgroundColor(pf::Color::white(1));
        box->layer().setCornerRadius(5);
        form->addSubview(box);
        auto field = pf::TextField::create({x + 10, y, width - 20, 44});
        field->setName(row.name);
        field->setPlaceholder(row.hint);
        field->setSecureTextEntry(true);
        field->setReturnKeyType(pf::ReturnKeyType::Done);
        field->setDelegate(self);
        form->addSubview(field);
        *row.field = field;
        y += 54;
    }
}

void PasswordSettingViewController::buildPage() {
    auto self = sharedSelf<PasswordSettingViewController>();
    const double w = passwordDevice().screenWidth;
    auto root = view();
    root->setFrame({0, 0, w, passwordDevice().screenHeight});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    const double top = QBNavgationbar::barFrame().height();
    addFields(root, 10, top + 20, w - 20);
    auto confirm = pf::Button::create(pf::ButtonType::Custom, {10, top + 20 + 3 * 54 + 10, w - 20, 40});
    confirm->setName("confirmButton");
    confirm->setTitle("确认修改");
    confirm->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    confirm->layer().setCornerRadius(5);
    confirm->addTarget(self, &PasswordSettingViewController::confirmButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(confirm);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("修改密码"), true, false);
    std::weak_ptr<PasswordSettingViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->pop();
    });
    root->addSubview(m_bar);

    m_loadingView = QBLoadingView::initWithTitleText("修改中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void PasswordSettingViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(pageBeginKey());
    if (!passwordDevice().isPad() && passwordDevice().systemVersionNumber() >= 7.0)
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void PasswordSettingViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(pageEndKey()); }

void PasswordSettingViewController::didMoveToParentViewController(pf::ViewController* parent) {
    // Off the stack, whichever way: a late reply reaches nobody, and the tab bar's badges
    // show again over the member centre.
    if (parent) return;
    AppDelegate::postIsCenter(false);
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer.reset();
    m_servicManager->cancel();
}

void PasswordSettingViewController::tapInSettingView() {
    for (const auto& f : {m_old, m_new, m_confirm}) (void)f->resignFirstResponder();
}

void PasswordSettingViewController::showLoadingView() {
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void PasswordSettingViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void PasswordSettingViewController::pop() {
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer.reset();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void PasswordSettingViewController::confirmButtonClick() {
    tapInSettingView();
    if (m_old->text().empty()) return showDialog("请输入旧密码");
    if (m_new->text().empty()) return showDialog("请设置新密码");
    if (m_new->text() != m_confirm->text()) return showDialog("确认密码与新密码输入不一致");
    showLoadingView();
    m_oldPassword = m_old->text();
    m_newPassword = m_new->text();
    const pf::Value record = WDUserManager::localUserInfo();
    QBAccountRequests::send(*m_servicManager, QBAccountRequests::updatePassword(
                                                  WDUserManager::getUserPkey().value_or(""),
                                                  QBAccountRequests::sidOf(record), m_oldPassword, m_newPassword));
}

void PasswordSettingViewController::requestDidFinished(const pf::Value& reply) {
    hideLoadingView();
    // The typed passwords are not kept past their answer.
    m_oldPassword.clear();
    m_newPassword.clear();
    const std::string result = QBAccountRequests::resultOf(reply);
    if (result == "1000") {
        showChanged();
        std::weak_ptr<PasswordSettingViewController> weak = sharedSelf<PasswordSettingViewController>();
        if (m_closeTimer) m_closeTimer->invalidate();
        m_closeTimer = pf::Environment::current().runLoop().after(kCloseDelay, [weak] {
            if (auto me = weak.lock()) me->pop();
        });
    } else if (result == "1018") {
        showDialog("旧密码输入有误");
    }
}

void PasswordSettingViewController::requestDidFailed() {
    hideLoadingView();
    tapInSettingView();
    m_oldPassword.clear();
    m_newPassword.clear();
    showNetworkFailure();
}

bool PasswordSettingViewController::textFieldShouldReturn(pf::TextField& textField) {
    (void)textField.resignFirstResponder();
    return true;
}

// MARK: Phone hooks

void PasswordSettingViewController::showChanged() { showDialog("修改成功"); }

void PasswordSettingViewController::showNetworkFailure() { showDialog(ReplyTexts::kNetworkError); }

void PasswordSettingViewController::showDialog(const std::string& text) {
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void PasswordSettingViewController::showToast(const std::string& text) {
    const double y = passwordDevice().isPad() ? 354 : (passwordDevice().screenHeight - 60) / 2;
    auto toast = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
