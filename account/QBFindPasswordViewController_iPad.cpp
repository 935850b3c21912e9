/*
 * Fills in the recovery step of TabletPhoneCodePage. viewDidLoad has the base build the form from
 * the given field names and labels. When accepted is called with the phone, password and code, it
 * shows the waiting view and sends the forget-password request through this page's own service
 * manager. Replies come back through serveOwn or failedOwn, and the flag set before sending lets
 * serveOwn act only on the reply it awaits.
 */
#include "account/QBFindPasswordViewController_iPad.h"

#include "account/QBAccountRequests.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "widgets/QBLoadingView.h"

std::shared_ptr<QBFindPasswordViewController_iPad>
QBFindPasswordViewController_iPad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBFindPasswordViewController_iPad>(nibName);
    c->m_serviceManager = QBServiceManager::create();
    // The page becomes the manager's delegate, so the manager's replies reach it.
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    return c;
}

void QBFindPasswordViewController_iPad::viewDidLoad() {
    buildForm({"phoneNumberTextField", "verifyCodeTextField", "passwordTextField", "confirmPasswordTextField",
               "saveButton", "保存", "找回密码"});
    m_waitingView = QBLoadingView::initWithTitleText("加载中...", view()->bounds());
    m_waitingView->setHidden(true);
    view()->addSubview(m_waitingView);
}

void QBFindPasswordViewController_iPad::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_ipad_user_findpassword_in");
}

void QBFindPasswordViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_user_findpassword_out");
}

int QBFindPasswordViewController_iPad::codeType() const { return QBAccountRequests::kCodeForRecovery; }

void QBFindPasswordViewController_iPad::checking(bool on) {
    // Brought to the front before showing, so it covers anything added since viewDidLoad.
    if (on) view()->bringSubviewToFront(m_waitingView.get());
    m_waitingView->setHidden(!on);
}

void QBFindPasswordViewController_iPad::accepted(const std::string& phone, const std::string& password,
                                                 const std::string& code) {
    checking(true);
    m_isForgetPasswordUsePhoneNumber = true;
    QBAccountRequests::send(*m_serviceManager, QBAccountRequests::forgetpassword(phone, password, code));
}

void QBFindPasswordViewController_iPad::serveOwn(const pf::Value& reply) {
    // Clearing the flag straight away means a second reply is ignored.
    if (!m_isForgetPasswordUsePhoneNumber) return;
    m_isForgetPasswordUsePhoneNumber = false;
    checking(false);
    // Only a result of "1000" counts as success; any other result just hides the waiting view and
    // leaves the page open.
    if (QBAccountRequests::resultOf(reply) != "1000") return;
    showDialog("找回密码成功");
    auto self = sharedSelf<QBFindPasswordViewController_iPad>();
    if (auto nav = navigationController()) (void)nav->popViewControllerAnimated(true);
}

void QBFindPasswordViewController_iPad::failedOwn() {
    // The flag is cleared so a later reply is not taken for this request's.
    m_isForgetPasswordUsePhoneNumber = false;
    checking(false);
}
