/*
 * Builds the phone feedback form on top of QBFeedbackPage. create loads the layout and subscribes
 * to the keyboard notes; viewDidLoad adds the bar with its send button, a form area under the bar,
 * the shared inputs at a 15-point font, and a hidden waiting box. As the keyboard moves, the base
 * class calls infoHeight and placeInfo back. sendButtonClick trims and checks both texts before
 * handing them to send.
 */
#include "account/QBFeedBackViewController.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace {

double feedbackScreenWidth() { return pf::Environment::current().device().screenWidth; }
double feedbackScreenHeight() { return pf::Environment::current().device().screenHeight; }

} // namespace

std::shared_ptr<QBFeedBackViewController> QBFeedBackViewController::create() {
    auto page = pf::ViewController::fromLayout<QBFeedBackViewController>("QBFeedBackViewController");
    // true also follows keyboard frame changes, so the content area resizes when the keyboard's
    // height changes while it is shown.
    page->observeKeyboard(true);
    return page;
}

void QBFeedBackViewController::viewDidLoad() {
    const double w = feedbackScreenWidth();
    const double h = feedbackScreenHeight();
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    // Held weakly, so the blocks stored on the bar and button do not keep the page alive.
    std::weak_ptr<QBFeedBackViewController> weak = sharedSelf<QBFeedBackViewController>();

    m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::string("帮助与反馈"),
                                                    pf::Image::named("user_iphone_back"), nullptr);
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->popPage();
    });
    // Placed 60 points in from the right edge: on a 320-point screen it spans x 260 to 310,
    // leaving 10 points of margin.
    m_sendButton = pf::Button::create(pf::ButtonType::Custom, {w - 60, 27, 50, 20});
    m_sendButton->setName("sendButton");
    m_sendButton->setTitle("发送");
    m_sendButton->titleLabel()->setFont(pf::Font::systemFont(16));
    m_sendButton->setTitleColor(QBUtil::colorWithRed(207, 47, 32));
    m_sendButton->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->rightBtnClick();
        },
        pf::ControlEvent::TouchUpInside);
    m_bar->addSubview(m_sendButton);
    root->addSubview(m_bar);

    m_bottomView = pf::View::create({0, m_bar->bounds().height(), w, h});
    m_bottomView->setName("bottomView");
    root->addSubview(m_bottomView);

    // Must come before any input member is touched, since makeInputs is what creates them.
    makeInputs(15);
    m_titleTextField->setFrame({10, 7, w - 20, 30});
    m_titleTextField->setPlaceholder("标题（30字以内）");
    m_titleTextField->setBackgroundColor(pf::Color::whiteColor());
    m_bottomView->addSubview(m_titleTextField);
    m_infoTextView->setBackgroundColor(pf::Color::whiteColor());
    m_bottomView->addSubview(m_infoTextView);
    m_promptTextView->setText("请输入您的意见或建议");
    m_bottomView->addSubview(m_promptTextView);
    m_bottomView->addSubview(m_countLabel);
    // The first layout assumes no keyboard is shown.
    placeInfo(infoHeight(std::nullopt));

    // Added after the bar and form so it lies above them; send also brings it to the front.
    m_loadingView = QBLoadingView::initWithTitleText("发送中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void QBFeedBackViewController::placeInfo(double height) {
    const double w = feedbackScreenWidth();
    m_infoTextView->setFrame({10, kInfoTop, w - 20, height});
    // The grey prompt covers the content area exactly, so it reads as placeholder text inside it.
    m_promptTextView->setFrame(m_infoTextView->frame());
    m_countLabel->setFrame({10, kInfoTop + height, w - 20, kCountHeight});
}

void QBFeedBackViewController::viewWillAppear(bool animated) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    QBFeedbackPage::viewWillAppear(animated);
}

bool QBFeedBackViewController::textFieldShouldReturn(pf::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

double QBFeedBackViewController::infoHeight(std::optional<double> keyboardHeight) const {
    // Worked example on a 568-point screen: with a 216-point keyboard, 568 - 216 - 20 - 40 - 44 -
    // 20 = 228; with no keyboard, 568 - 104 - 20 = 444.
    if (keyboardHeight) return feedbackScreenHeight() - *keyboardHeight - 20 - 40 - 44 - kCountHeight;
    return feedbackScreenHeight() - 104 - kCountHeight;
}

void QBFeedBackViewController::sendButtonClick() {
    view()->endEditing(true);
    // The trimmed texts are written back, so the user sees exactly what is checked and sent, and
    // the prompt returns if the content trimmed to nothing.
    const std::string content = pf::trimWhitespace(m_infoTextView->text());
    m_infoTextView->setText(content);
    m_promptTextView->setHidden(!content.empty());
    const std::string title = pf::trimWhitespaceAndNewlines(m_titleTextField->text());
    m_titleTextField->setText(title);
    // Title checks run first, then content checks; the first failure shows its toast and returns,
    // so only one message ever appears.
    if (title.empty()) return toast("请输入标题");
    if (titleTooLong(title)) return toast("您输入的标题超过字数限制");
    if (content.empty()) return toast("请输入要发送的内容");
    if (infoTooLong(content)) return toast("您输入的内容超过字数限制");
    send(title, content);
}
