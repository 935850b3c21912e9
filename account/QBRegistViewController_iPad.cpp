#include "account/QBRegistViewController_iPad.h"

#include "account/QBAccountRequests.h"
#include "account/QBSetUserInfoViewController_iPad.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QBRegistViewController_iPad> QBRegistViewController_iPad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBRegistViewController_iPad>(nibName);
    c->m_serviceManager = QBServiceManager::create();
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    return c;
}

void QBRegistViewController_iPad::viewDidLoad() {
    buildForm({"phoneNumberInputTextField", "verifyCodeInputTextField", "passwordInputTextField",
               "confirmPasswordInputTextField", "nextStepButton", "下一步", "注册"});
}

void QBRegistViewController_iPad::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView("lumo_ipad_user_regist_in");
}

void QBRegistViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_user_regist_out");
}

int QBRegistViewController_iPad::codeType() const { return QBAccountRequests::kCodeForRegistration; }

void QBRegistViewController_iPad::accepted(const std::string& phone, const std::string& password,
                                           const std::string& code) {
    m_phoneNumber = phone;
    m_password = password;
    auto form = QBSetUserInfoViewController_iPad::initWithNibName("QBSetUserInfoViewController_iPad");
    form->setIsRegistUsePhoneNumber(true);
    form->setPhoneNumber(phone);
    form->setPassword(password);
    form->setVerifyCode(code);
    form->setNavBaseViewController(m_navBaseController);
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}
