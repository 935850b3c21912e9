/*
 * Builds and runs the report form. viewDidLoad lays the reason box out in code, and adds the name
 * and phone block above it only for logged-out users. Each edit recounts the reason's bytes into
 * the count label. Sending trims all fields and checks them in order, and the first failure shows
 * an alert that refocuses the field at fault. Only when every check passes is the reason handed to
 * sendReport. Keyboard notifications resize the text view and move the count label, and the answer
 * to a report either alerts or goes back.
 */
#include "forum/WDReportViewController.h"

#include "data/PRMValidateTools.h"
#include "data/WDUserManager.h"
#include "forum/TopicReportRequest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"

#include <optional>

namespace {

const pf::Device& reportDevice() { return pf::Environment::current().device(); }

} // namespace

std::shared_ptr<WDReportViewController> WDReportViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<WDReportViewController>(nibName);
    // Observation starts before the view loads, which is why resizeForKeyboard checks
    // isViewLoaded.
    c->observeKeyboard(true);
    return c;
}

void WDReportViewController::viewDidLoad() {
    // The shared pointer is taken for the delegates; the blocks get the weak copy so the bar's
    // blocks don't keep the controller alive.
    auto self = sharedSelf<WDReportViewController>();
    std::weak_ptr<WDReportViewController> weak = self;
    const double w = reportDevice().screenWidth;
    const double h = reportDevice().screenHeight;
    // The usable height is the screen height less 60 points; a 568-point screen gives 508.
    m_viewHeight = h - 20 - 40;
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(pf::Color::whiteColor());

    m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::string("举报理由"),
                                                    pf::Image::named("nav_left_button.png"),
                                                    pf::Image::named("send.png"));
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButtonClick();
    });
    m_bar->setRightButtonBlock([weak] {
        if (auto me = weak.lock()) me->sendButtonClick();
    });
    root->addSubview(m_bar);
    const double top = m_bar->bounds().height();

    // What the layout file holds: the reason block and the name and phone block.
    m_infoView = pf::View::create({0, top, w, m_viewHeight - kHiddenKeyboardHeight + kCountHeight});
    m_infoView->setName("infoView");
    m_infoTextView = pf::TextView::create({0, 0, w, m_viewHeight - kCountHeight - kHiddenKeyboardHeight});
    m_infoTextView->setName("infoTextView");
    m_infoTextView->setFont(pf::Font::systemFont(15));
    m_infoTextView->setTextColor(pf::Color::black());
    m_infoTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_infoView->addSubview(m_infoTextView);
    m_promptLabel = pf::Label::create({5, 8, w - 20, 20});
    m_promptLabel->setName("promptLabel");
    m_promptLabel->setText("请输入举报理由");
    m_promptLabel->setFont(pf::Font::systemFont(15));
    m_promptLabel->setTextColor(pf::Color::lightGray());
    m_promptLabel->setUserInteractionEnabled(false);
    m_infoView->addSubview(m_promptLabel);
    // The count label starts right under the text view and first shows the full 300.
    m_countLabel = pf::Label::create({w - 110, m_infoTextView->frame().maxY(), 100, kCountHeight});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setText(std::to_string(kMaxBytes));
    m_infoView->addSubview(m_countLabel);

    m_personInfoView = pf::View::create({0, top, w, kPersonInfoHeight});
    m_personInfoView->setName("personInfoView");
    m_personInfoView->setBackgroundColor(pf::Color::white(0.94));
    m_nameTextField = pf::TextField::create({10, 10, w - 20, 30});
    m_nameTextField->setName("nameTextField");
    m_nameTextField->setPlaceholder("您的姓名");
    m_nameTextField->setBorderStyle(pf::TextBorderStyle::Line);
    m_nameTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    m_personInfoView->addSubview(m_nameTextField);
    m_phoneTextField = pf::TextField::create({10, 50, w - 20, 30});
    m_phoneTextField->setName("phoneTextField");
    m_phoneTextField->setPlaceholder("您的手机号码");
    m_phoneTextField->setBorderStyle(pf::TextBorderStyle::Line);
    m_phoneTextField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_phoneTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    m_personInfoView->addSubview(m_phoneTextField);

    // Logged-in users type the reason at once. Others get the grey name and phone block, with the
    // reason box moved below it and inset 10 points, and start at the name field.
    if (WDUserManager::isLogin()) {
        m_infoView->setFrame({0, top, w, m_infoView->frame().height()});
        m_infoTextView->becomeFirstResponder();
    } else {
        m_personShown = true;
        root->addSubview(m_personInfoView);
        const pf::Rect info = m_infoView->frame();
        m_infoView->setFrame({0, m_personInfoView->frame().maxY(), info.width(), info.height()});
        m_infoView->setBackgroundColor(pf::Color::white(0.94));
        const pf::Rect text = m_infoTextView->frame();
        m_infoTextView->setFrame({10, text.y(), text.width() - 20, text.height()});
        m_infoTextView->setBackgroundColor(pf::Color::whiteColor());
        const pf::Rect prompt = m_promptLabel->frame();
        m_promptLabel->setFrame({14, prompt.y(), prompt.width(), prompt.height()});
        m_nameTextField->becomeFirstResponder();
    }
    root->addSubview(m_infoView);
    // The prompt moves 4 points further right only on systems below 7.0.
    if (reportDevice().systemVersionNumber() < 7.0) {
        const pf::Rect prompt = m_promptLabel->frame();
        m_promptLabel->setFrame({prompt.x() + 4, prompt.y(), prompt.width(), prompt.height()});
    }
    // The sending view is added last, so it covers the rest when shown.
    m_loadingView = QBLoadingView::initWithTitleText(TopicReportRequest::kSendingText);
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void WDReportViewController::viewWillAppear(bool) {
    // The page-view begin here pairs with the end in viewWillDisappear.
    pf::Analytics::shared().beginLogPageView("lumo_iphone_luntan_jubao_in");
}

void WDReportViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_luntan_jubao_out");
}

void WDReportViewController::textViewDidChange(pf::TextView&) {
    // The grey prompt shows only while the reason is empty.
    m_promptLabel->setHidden(!m_infoTextView->text().empty());
    checkTextLength();
}

void WDReportViewController::checkTextLength() {
    // Length is counted in GB 18030 bytes, not characters. At two bytes each, 150 characters leave
    // 0 in black, and 151 leave −2 in red.
    const int bytes = static_cast<int>(pf::gb18030Length(m_infoTextView->text()));
    m_countLabel->setText(std::to_string(kMaxBytes - bytes));
    m_countLabel->setTextColor(bytes > kMaxBytes ? pf::Color::red255() : m_infoTextView->textColor());
}

bool WDReportViewController::checkTel(const std::string& phone) const {
    return PRMValidateTools::create()->validatePhoneNumber(phone);
}

bool WDReportViewController::textFieldShouldReturn(pf::TextField& textField) {
    // Both fields are trimmed on any return key. Only the name field's return checks the name and
    // then moves focus to the phone field.
    m_nameTextField->setText(pf::trimWhitespaceAndNewlines(m_nameTextField->text()));
    m_phoneTextField->setText(pf::trimWhitespaceAndNewlines(m_phoneTextField->text()));
    if (&textField != m_nameTextField.get()) return true;
    if (m_nameTextField->text().empty()) {
        // Focus is dropped before the alert, and the alert's button gives it back.
        m_nameTextField->resignFirstResponder();
        alert("请输入您的姓名", m_nameTextField);
        return false;
    }
    m_phoneTextField->becomeFirstResponder();
    return true;
}

void WDReportViewController::alert(const std::string& text, const std::shared_ptr<pf::View>& focus) {
    auto box = QZAlertView::initWithText(text, "确定", std::nullopt);
    // The alert holds the field only weakly, so a closed form is not kept alive by an open alert.
    std::weak_ptr<pf::View> weak = focus;
    box->setLeftBlock([weak] {
        if (auto v = weak.lock()) v->becomeFirstResponder();
    });
    box->show();
}

void WDReportViewController::sendButtonClick() {
    // Editing ends first so the fields' text is final before trimming. The count is taken again
    // because trimming can shorten the reason.
    view()->endEditing(true);
    m_infoTextView->setText(pf::trimWhitespaceAndNewlines(m_infoTextView->text()));
    m_nameTextField->setText(pf::trimWhitespaceAndNewlines(m_nameTextField->text()));
    m_phoneTextField->setText(pf::trimWhitespaceAndNewlines(m_phoneTextField->text()));
    checkTextLength();
    if (!WDUserManager::isLogin()) {
        if (m_nameTextField->text().empty()) return alert("请输入您的姓名", m_nameTextField);
        if (m_phoneTextField->text().empty()) return alert("请输入您的手机号码", m_phoneTextField);
        if (!checkTel(m_phoneTextField->text())) return alert("请输入正确的手机号码", m_phoneTextField);
    }
    if (m_infoTextView->text().empty()) return alert("请输入要发送的内容", m_infoTextView);
    // The limit check reads the number checkTextLength just wrote into the count label, so it must
    // run after that call.
    if (pf::integer(pf::Value(m_countLabel->text())) < 0) return alert("您输入的内容超过字数限制", m_infoTextView);
    sendReport(m_infoTextView->text());
}

void WDReportViewController::reportAnswered(bool sent) {
    // On failure the form stays open with the reason focused; on success, only the alert's button
    // goes back.
    if (!sent) return alert(TopicReportRequest::kFailedText, m_infoTextView);
    auto box = QZAlertView::initWithText(TopicReportRequest::kSentText, "确定", std::nullopt);
    std::weak_ptr<WDReportViewController> weak = sharedSelf<WDReportViewController>();
    box->setLeftBlock([weak] {
        if (auto me = weak.lock()) me->back();
    });
    box->show();
}

void WDReportViewController::backButtonClick() { back(); }

void WDReportViewController::back() {
    // The delegate hears of it before the pop. Outside a navigation controller, only the delegate
    // is told.
    if (auto delegate = m_delegate.lock()) delegate->reportViewControllerWillBack();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void WDReportViewController::resizeForKeyboard(double keyboardHeight) {
    if (!isViewLoaded()) return;
    // The text view fills what the keyboard leaves, less the count row and the 90-point name block
    // when shown. With 508 points and a 216-point keyboard, that is 292 − kCountHeight, or 202 −
    // kCountHeight for logged-out users.
    double height = m_viewHeight - kCountHeight - keyboardHeight;
    if (m_personShown) height -= m_personInfoView->frame().height();
    std::weak_ptr<WDReportViewController> weak = sharedSelf<WDReportViewController>();
    pf::View::animate(kKeyboardDuration, [weak, height] {
        auto me = weak.lock();
        if (!me) return;
        const pf::Rect text = me->m_infoTextView->frame();
        me->m_infoTextView->setFrame({text.x(), text.y(), text.width(), height});
        const pf::Rect count = me->m_countLabel->frame();
        // The count label's y is set to the text height, which puts it under the text view only
        // because the text view sits at y 0.
        me->m_countLabel->setFrame({count.x(), height, count.width(), count.height()});
    });
}

void WDReportViewController::keyboardWillShow(const pf::Notification& n) {
    resizeForKeyboard(pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height());
}

void WDReportViewController::keyboardWillHide(const pf::Notification&) { resizeForKeyboard(kHiddenKeyboardHeight); }
