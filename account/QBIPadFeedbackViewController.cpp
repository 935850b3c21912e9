/*
 * Builds the tablet feedback form on top of QBFeedbackPage: the settings panel with its back
 * button, a send button, a bordered title box holding the title field, and a clipped content box
 * with the counter below it. placeInfo sizes the content box from infoHeight. Sending trims and
 * checks the input in a fixed order, shows the first failure as an alert, then hands title and
 * content to send. Going back leaves at once when both fields are empty and otherwise asks first.
 */
#include "account/QBIPadFeedbackViewController.h"

#include "account/TabletSettingsPanel.h"
#include "data/QBUtil.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "widgets/QBAlertView.h"

#include <optional>

namespace {

// Shared by the title and content boxes so both get the same thin, rounded, light grey outline.
void padFeedbackBorder(pf::View& v) {
    v.layer().setCornerRadius(3);
    v.layer().setBorderWidth(0.5);
    v.layer().setBorderColor(pf::Color::lightGray());
}

} // namespace

std::shared_ptr<QBIPadFeedbackViewController> QBIPadFeedbackViewController::create() {
    auto page = pf::ViewController::fromLayout<QBIPadFeedbackViewController>("QBIPadFeedbackViewController");
    page->observeKeyboard(false);
    return page;
}

void QBIPadFeedbackViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    auto self = sharedSelf<QBIPadFeedbackViewController>();

    // What the layout file holds: the form area with its back button and title, the title
    // box and the send button.
    const auto panel = TabletSettingsPanel::make("帮助与反馈");
    panel.back->addTarget(self, &QBIPadFeedbackViewController::backButtonClick, pf::ControlEvent::TouchUpInside);
    m_bottomView = panel.view;
    root->addSubview(m_bottomView);
    m_sendButton = pf::Button::create(pf::ButtonType::Custom, {kWidth - 80, 27, 60, 30});
    m_sendButton->setName("sendButton");
    m_sendButton->setTitle("发送");
    m_sendButton->setTitleColor(pf::Color::whiteColor());
    m_sendButton->setBackgroundColor(QBUtil::colorWithRed(207, 47, 32));
    m_sendButton->layer().setCornerRadius(3);
    m_sendButton->addTarget(self, &QBIPadFeedbackViewController::sendButtonClick, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_sendButton);
    m_titleBgView = pf::View::create({20, 72, kWidth - 40, 40});
    m_titleBgView->setName("titleBgView");
    m_titleBgView->setBackgroundColor(pf::Color::whiteColor());
    padFeedbackBorder(*m_titleBgView);
    m_bottomView->addSubview(m_titleBgView);

    makeInputs(14);
    m_titleTextField->setFrame({5, 5, m_titleBgView->frame().width() - 10, 30});
    m_titleTextField->setPlaceholder("输入反馈标题");
    m_titleBgView->addSubview(m_titleTextField);

    const pf::Rect box = m_titleBgView->frame();
    // Starts at height 0. The placeInfo call at the end of this method gives it its real height
    // once the counter is in the panel.
    m_infoBgView = pf::View::create({box.x(), kInfoTop, box.width(), 0});
    m_infoBgView->setName("infoBgView");
    m_infoBgView->setBackgroundColor(pf::Color::whiteColor());
    padFeedbackBorder(*m_infoBgView);
    m_infoBgView->setClipsToBounds(true);
    m_bottomView->addSubview(m_infoBgView);
    m_infoBgView->addSubview(m_infoTextView);
    m_promptTextView->setText("输入反馈内容");
    m_infoBgView->addSubview(m_promptTextView);
    m_bottomView->addSubview(m_countLabel);
    // With no keyboard, the content box fills the panel down to the counter. For a panel 768
    // points high that is 768 - 38 - 130 = 600 points.
    placeInfo(infoHeight(std::nullopt));

    // Added after the panel so it lies over it when shown.
    m_loadingView = QBLoadingView::initWithTitleText("发送中，请稍后...", root->bounds());
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void QBIPadFeedbackViewController::placeInfo(double height) {
    const pf::Rect box = m_titleBgView->frame();
    // The text view is inset 3 points on each side, the prompt lies exactly over it, and the
    // counter sits right under the box. All of them move together when the height changes.
    m_infoBgView->setFrame({box.x(), kInfoTop, box.width(), height});
    m_infoTextView->setFrame({3, 0, box.width() - 6, height});
    m_promptTextView->setFrame(m_infoTextView->frame());
    m_countLabel->setFrame({box.x(), kInfoTop + height, box.width(), kCountHeight});
}

double QBIPadFeedbackViewController::infoHeight(std::optional<double> keyboardHeight) const {
    // Any keyboard height gives the fixed 190 points; the value itself is never read.
    return keyboardHeight ? kKeyboardInfoHeight : m_bottomView->bounds().height() - kCountHeight - kInfoTop;
}

void QBIPadFeedbackViewController::alert(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBIPadFeedbackViewController::sendButtonClick() {
    // The trimmed title is written back to the field even when a later check fails. The content is
    // checked trimmed but sent as typed.
    const std::string title = pf::trimWhitespace(m_titleTextField->text());
    m_titleTextField->setText(title);
    const std::string content = m_infoTextView->text();
    // Checks run in this order: empty title, blank content, long title, long content. Only the
    // first failure is shown.
    if (title.empty()) return alert("请输入反馈标题");
    if (pf::trimWhitespace(content).empty()) return alert("请输入有效的反馈内容");
    if (titleTooLong(title)) return alert("您输入标题字数过多\n请检查后重试");
    if (infoTooLong(content)) return alert("您输入内容字数过多\n请检查后重试");
    // Editing ends before sending so the keyboard closes.
    view()->endEditing(true);
    send(title, content);
}

void QBIPadFeedbackViewController::backButtonClick() {
    // When both fields are empty there is nothing to lose, so the page leaves without asking.
    if (m_titleTextField->text().empty() && m_infoTextView->text().empty()) return popPage();
    auto ask = QBAlertView::initWithText("您确定要取消反馈吗？", "我要退出", std::string("继续编辑"));
    std::weak_ptr<QBIPadFeedbackViewController> weak = sharedSelf<QBIPadFeedbackViewController>();
    // Only the left button's block leaves the page. The weak capture keeps the alert from holding
    // the page alive.
    ask->setLeftBlock([weak] {
        if (auto me = weak.lock()) me->popPage();
    });
    ask->show();
}
