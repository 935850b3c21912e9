/*
 * Builds the tablet report form in code: a centred white panel with cancel, send and title, a
 * name-and-phone block for guests, a reason box with placeholder and remaining-character counter,
 * and a hidden loading view. reloadSubviews must run before each showing; it places the reason
 * area below the title or below the guest block and adds it to the panel. Send goes through
 * checkInfo, then send, then the base's sendReport, and reportAnswered shows the outcome. Keyboard
 * notifications resize the panel through movePanel, and dismiss fades the form out, clears every
 * field and detaches it.
 */
#include "forum/QBIPadLuntanReportViewController.h"

#include "data/PRMValidateTools.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "forum/TopicReportRequest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"

#include <optional>
#include <vector>

namespace {

// Border colour shared by the name, phone and reason boxes.
pf::Color iPadReportBorderColour() { return QBUtil::colorWithRed(232, 223, 221); }

// Landscape tablet height, used for the root frame and for centring the toast band.
constexpr double kIPadReportScreenHeight = 768;

} // namespace

std::shared_ptr<QBIPadLuntanReportViewController>
QBIPadLuntanReportViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBIPadLuntanReportViewController>(nibName);
    c->observeKeyboard(false);
    return c;
}

std::shared_ptr<pf::Button>
QBIPadLuntanReportViewController::makeButton(const pf::Rect& frame,
                                             void (QBIPadLuntanReportViewController::*action)()) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->addTarget(sharedSelf<QBIPadLuntanReportViewController>(), action, pf::ControlEvent::TouchUpInside);
    return button;
}

void QBIPadLuntanReportViewController::viewDidLoad() {
    // Set before loadSubviews, because the counter label's first text is this value, "100".
    m_maxInputCount = 100;
    loadSubviews();
}

void QBIPadLuntanReportViewController::loadSubviews() {
    auto self = sharedSelf<QBIPadLuntanReportViewController>();
    auto root = view();
    // A clear root covering the whole 1024 by 768 screen; only the panel is drawn.
    root->setFrame({0, 0, 1024, kIPadReportScreenHeight});
    root->setBackgroundColor(pf::Color::clear());

    // What the layout file holds: the panel with its buttons and title, and the name and
    // phone block.
    m_infoBottomView = pf::View::create({(1024 - kPanelWidth) / 2, kPanelY, kPanelWidth, kPanelHeight});
    m_infoBottomView->setName("infoBottomView");
    m_infoBottomView->setBackgroundColor(pf::Color::whiteColor());
    m_cancelButton = makeButton({28, 10, 60, 34}, &QBIPadLuntanReportViewController::cancelButtonClick);
    m_cancelButton->setName("cancelButton");
    m_cancelButton->setTitle("取消");
    m_cancelButton->setTitleColor(pf::Color::whiteColor());
    m_cancelButton->setBackgroundColor(QBUtil::colorWithRed(135, 135, 135));
    // x = 474 - 88 = 386, so the button ends at 446 and keeps the same 28-point margin as cancel.
    m_sendButton = makeButton({kPanelWidth - 88, 10, 60, 34}, &QBIPadLuntanReportViewController::sendButtonClick);
    m_sendButton->setName("sendButton");
    m_sendButton->setTitle("发送");
    m_sendButton->setTitleColor(pf::Color::whiteColor());
    m_sendButton->setBackgroundColor(QBUtil::colorWithRed(239, 66, 41));
    // Centred title: (474 - 200) / 2 = 137.
    auto heading = pf::Label::create({(kPanelWidth - 200) / 2, 10, 200, 34});
    heading->setText("举报");
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setFont(pf::Font::boldSystemFont(18));
    for (const std::shared_ptr<pf::View>& v :
         std::vector<std::shared_ptr<pf::View>>{m_cancelButton, m_sendButton, heading})
        m_infoBottomView->addSubview(v);

    // Built here but not added to the panel; reloadSubviews adds it only for guests.
    m_personInfoView = pf::View::create({0, kBlocksTop, kPanelWidth, kPersonInfoHeight});
    m_personInfoView->setName("personInfoView");
    m_nameBgView = pf::View::create({28, 5, kPanelWidth - 56, 40});
    m_nameBgView->setName("nameBgView");
    // 406 wide inside a 418-wide box, leaving 6 points on each side.
    m_nameTextField = pf::TextField::create({6, 5, kPanelWidth - 68, 30});
    m_nameTextField->setName("nameTextField");
    m_nameTextField->setPlaceholder("姓名");
    m_nameBgView->addSubview(m_nameTextField);
    m_phoneBgView = pf::View::create({28, 55, kPanelWidth - 56, 40});
    m_phoneBgView->setName("phoneBgView");
    m_phoneTextField = pf::TextField::create({6, 5, kPanelWidth - 68, 30});
    m_phoneTextField->setName("phoneTextField");
    m_phoneTextField->setPlaceholder("手机号码");
    m_phoneTextField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_phoneBgView->addSubview(m_phoneTextField);
    m_personInfoView->addSubview(m_nameBgView);
    m_personInfoView->addSubview(m_phoneBgView);

    for (const std::shared_ptr<pf::View>& v : std::vector<std::shared_ptr<pf::View>>{
             m_infoBottomView, m_cancelButton, m_sendButton, m_nameBgView, m_phoneBgView})
        v->layer().setCornerRadius(3);
    root->addSubview(m_infoBottomView);
    // Re-centres on the root's centre (512, 384), which gives the same y of 66.5 as kPanelY.
    m_infoBottomView->setCenter(root->center());

    // Built in code: the reason area with its white box, text view, placeholder and counter.
    const double areaHeight = kPanelHeight - kBlocksTop;
    m_reportTextView = pf::View::create({0, kBlocksTop, kPanelWidth, areaHeight});
    m_reportTextView->setName("reportTextView");
    m_reportTextView->setBackgroundColor(m_infoBottomView->backgroundColor());
    const double boxHeight = areaHeight - kCountHeight - 5;
    m_reportTextBgView = pf::View::create({28, 5, kPanelWidth - 56, boxHeight});
    m_reportTextBgView->setName("reportTextBgView");
    m_reportTextBgView->setBackgroundColor(pf::Color::whiteColor());
    m_reportTextView->addSubview(m_reportTextBgView);
    m_reportTextInfoView = pf::TextView::create({0, 0, kPanelWidth - 56, boxHeight});
    m_reportTextInfoView->setName("reportTextInfoView");
    m_reportTextInfoView->setFont(pf::Font::systemFont(14));
    m_reportTextInfoView->setBackgroundColor(pf::Color::clear());
    m_reportTextInfoView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_reportTextBgView->addSubview(m_reportTextInfoView);
    // Inset 5 and 10 narrower than the box; with touches off, taps fall through to the text view
    // beneath it.
    m_reportTextPromptView = pf::Label::create({5, 0, kPanelWidth - 66, 30});
    m_reportTextPromptView->setName("reportTextPromptView");
    m_reportTextPromptView->setText("请输入举报理由");
    m_reportTextPromptView->setFont(pf::Font::systemFont(14));
    m_reportTextPromptView->setTextColor(QBUtil::colorWithRed(200, 200, 200));
    m_reportTextPromptView->setUserInteractionEnabled(false);
    m_reportTextBgView->addSubview(m_reportTextPromptView);
    // The counter sits in the last kCountHeight points of the area and starts at the maximum.
    m_countLabel = pf::Label::create({28, areaHeight - kCountHeight, kPanelWidth - 56, kCountHeight});
    m_countLabel->setName("countLabel");
    m_countLabel->setTextAlignment(pf::TextAlignment::Right);
    m_countLabel->setTextColor(pf::Color::black());
    m_countLabel->setText(std::to_string(m_maxInputCount));
    m_reportTextView->addSubview(m_countLabel);
    for (const std::shared_ptr<pf::View>& v :
         std::vector<std::shared_ptr<pf::View>>{m_nameBgView, m_phoneBgView, m_reportTextBgView}) {
        v->layer().setBorderWidth(1);
        v->layer().setBorderColor(iPadReportBorderColour());
    }

    m_loadingView = QBLoadingView::initWithTitleText(TopicReportRequest::kSendingText);
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void QBIPadLuntanReportViewController::reloadSubviews() {
    view();
    // Undoes the interaction lock that dismiss sets.
    view()->setUserInteractionEnabled(true);
    double top = kBlocksTop;
    // A guest gets the 100-point block at 54, so the reason area starts at 154; a logged-in user
    // has the block removed, including when an earlier guest showing left it in place.
    if (!WDUserManager::isLogin()) {
        m_personInfoView->setFrame({0, kBlocksTop, kPanelWidth, kPersonInfoHeight});
        m_infoBottomView->addSubview(m_personInfoView);
        top = m_personInfoView->frame().maxY();
    } else {
        m_personInfoView->removeFromSuperview();
    }
    // Uses the panel's current height, so while the keyboard has shrunk it to 338 a guest's area
    // is 338 - 154 = 184.
    const double panelHeight = m_infoBottomView->frame().height();
    const double areaHeight = panelHeight - top;
    m_reportTextView->setFrame({0, top, kPanelWidth, areaHeight});
    const double boxHeight = areaHeight - kCountHeight - 5;
    const pf::Rect box = m_reportTextBgView->frame();
    // Only heights change; x, y and width stay as loadSubviews set them, and the placeholder is
    // stretched to the box height.
    m_reportTextBgView->setFrame({box.x(), box.y(), box.width(), boxHeight});
    const pf::Rect text = m_reportTextInfoView->frame();
    m_reportTextInfoView->setFrame({text.x(), text.y(), text.width(), boxHeight});
    const pf::Rect prompt = m_reportTextPromptView->frame();
    m_reportTextPromptView->setFrame({prompt.x(), prompt.y(), prompt.width(), boxHeight});
    const pf::Rect count = m_countLabel->frame();
    m_countLabel->setFrame({count.x(), areaHeight - kCountHeight, count.width(), kCountHeight});
    // Added on every showing; dismiss removes it again.
    m_infoBottomView->addSubview(m_reportTextView);
}

void QBIPadLuntanReportViewController::dismiss() {
    auto root = view();
    // Blocks taps during the fade.
    root->setUserInteractionEnabled(false);
    // The completion holds the form weakly; if it is gone by then, nothing is cleared.
    std::weak_ptr<QBIPadLuntanReportViewController> weak = sharedSelf<QBIPadLuntanReportViewController>();
    pf::View::animate(
        kDismissDuration, [root] { root->setAlpha(0); },
        [weak](bool) {
            auto me = weak.lock();
            if (!me) return;
            // Restores the state of a fresh form: no blocks, empty fields, placeholder visible,
            // counter back to 100 in black.
            me->m_personInfoView->removeFromSuperview();
            me->m_reportTextView->removeFromSuperview();
            me->m_phoneTextField->setText("");
            me->m_nameTextField->setText("");
            me->m_reportTextInfoView->setText("");
            me->m_reportTextPromptView->setHidden(false);
            me->m_countLabel->setText(std::to_string(me->m_maxInputCount));
            me->m_countLabel->setTextColor(pf::Color::black());
            me->view()->removeFromSuperview();
        });
}

// A tap outside the fields ends editing and so closes the keyboard.
void QBIPadLuntanReportViewController::touchesBegan(const pf::TouchSet&, const pf::Event*) { view()->endEditing(true); }

void QBIPadLuntanReportViewController::cancelButtonClick() { dismiss(); }

void QBIPadLuntanReportViewController::sendButtonClick() {
    view()->endEditing(true);
    if (checkInfo()) send();
}

void QBIPadLuntanReportViewController::textViewDidChange(pf::TextView&) {
    const std::string reason = m_reportTextInfoView->text();
    m_reportTextPromptView->setHidden(!reason.empty());
    // Counts UTF-16 units; 103 units gives -3, shown in red.
    const int left = m_maxInputCount - static_cast<int>(pf::utf16Length(reason));
    m_countLabel->setText(std::to_string(left));
    m_countLabel->setTextColor(left < 0 ? pf::Color::red255() : pf::Color::black());
}

bool QBIPadLuntanReportViewController::checkInfo() {
    // Name and phone lose spaces and line breaks at both ends.
    const std::string name = pf::trimWhitespaceAndNewlines(m_nameTextField->text());
    const std::string phone = pf::trimWhitespaceAndNewlines(m_phoneTextField->text());
    // Only blanks: a reason of line breaks alone goes out.
    const std::string reason = pf::trimWhitespace(m_reportTextInfoView->text());
    // The trimmed texts are written back, so the fields show what is checked and sent.
    m_nameTextField->setText(name);
    m_phoneTextField->setText(phone);
    m_reportTextInfoView->setText(reason);
    // Guests only, checked in order, with the first fault winning: a 10-digit phone reports the
    // length and never reaches the name check.
    if (!WDUserManager::isLogin()) {
        const char* fault = nullptr;
        if (phone.empty()) fault = "请输入手机号码";
        else if (pf::utf16Length(phone) != 11) fault = "手机号码长度错误";
        else if (!PRMValidateTools::create()->validatePhoneNumber(phone)) fault = "手机号码填写有误";
        else if (name.empty()) fault = "请输入姓名";
        if (fault) {
            toast(fault);
            return false;
        }
    }
    if (reason.empty()) {
        toast("请输入举报理由");
        return false;
    }
    // Over 100 UTF-16 units is refused, matching a red counter.
    if (pf::utf16Length(reason) > static_cast<size_t>(m_maxInputCount)) {
        toast("举报理由输入文字过多");
        return false;
    }
    return true;
}

// Sends the reason as checkInfo trimmed and wrote back.
void QBIPadLuntanReportViewController::send() { sendReport(m_reportTextInfoView->text()); }

void QBIPadLuntanReportViewController::reportAnswered(bool sent) {
    auto alert = QBAlertView::initWithText(sent ? TopicReportRequest::kSentText : TopicReportRequest::kFailedText,
                                           "确定", std::nullopt);
    // Only on success does confirming the alert close the form; a failure leaves the input in
    // place for another try.
    if (sent) {
        std::weak_ptr<QBIPadLuntanReportViewController> weak = sharedSelf<QBIPadLuntanReportViewController>();
        alert->setLeftBlock([weak] {
            if (auto me = weak.lock()) me->dismiss();
        });
    }
    alert->show();
}

void QBIPadLuntanReportViewController::movePanel(double y, double height) {
    // Keyboard notifications arriving before the view exists are ignored.
    if (!isViewLoaded()) return;
    std::weak_ptr<QBIPadLuntanReportViewController> weak = sharedSelf<QBIPadLuntanReportViewController>();
    pf::View::animate(kKeyboardDuration, [weak, y, height] {
        auto me = weak.lock();
        if (!me) return;
        const pf::Rect panel = me->m_infoBottomView->frame();
        // Showing the keyboard goes from 635 to 338: delta -297, so the area, box, text view and
        // placeholder shrink by 297 and the counter rises by 297; hiding reverses this.
        const double delta = height - panel.height();
        me->m_infoBottomView->setFrame({panel.x(), y, panel.width(), height});
        for (const std::shared_ptr<pf::View>& v : std::vector<std::shared_ptr<pf::View>>{
                 me->m_reportTextView, me->m_reportTextBgView, me->m_reportTextInfoView, me->m_reportTextPromptView}) {
            const pf::Rect f = v->frame();
            v->setFrame({f.x(), f.y(), f.width(), f.height() + delta});
        }
        const pf::Rect count = me->m_countLabel->frame();
        me->m_countLabel->setFrame({count.x(), count.y() + delta, count.width(), count.height()});
    });
}

void QBIPadLuntanReportViewController::keyboardWillShow(const pf::Notification&) {
    // On system version 7.0 and later the panel top goes to 20, otherwise to 0.
    const bool modern = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    movePanel(modern ? 20 : 0, kKeyboardPanelHeight);
}

// Back to y 66.5 and the full 635 height.
void QBIPadLuntanReportViewController::keyboardWillHide(const pf::Notification&) { movePanel(kPanelY, kPanelHeight); }

void QBIPadLuntanReportViewController::toast(const std::string& text) {
    // A 60-point band across the root's width, at y = (768 - 60) / 2 = 354.
    auto alert =
        CustomAlertView::initWithFrame({0, (kIPadReportScreenHeight - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}
