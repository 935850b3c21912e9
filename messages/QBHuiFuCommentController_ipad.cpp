/*
 * Implements the reply composer panel. `viewDidLoad` builds the bar, the hint and text views and
 * the loading view, and `setMessageInfo` then titles the bar. Send trims and checks the text, then
 * starts a request kept in `m_requests` until its callback takes it. A successful outcome clears
 * the text, tells the delegate, and arms a 0.5-second timer that asks the delegate to close. The
 * destructor cancels the timer and the open requests.
 */
#include "messages/QBHuiFuCommentController_ipad.h"

#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "forum/QBLunTanDetailRequests.h"
#include "messages/CommentReplyRules.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"

#include <nlohmann/json.hpp>

#include <algorithm>

// Detaching before cancelling keeps a cancelled request from calling back into a half-destroyed
// composer.
QBHuiFuCommentController_ipad::~QBHuiFuCommentController_ipad() {
    cancelDelayedClose();
    for (const auto& request : m_requests) {
        request->setDelegate({});
        request->cancel();
    }
}

std::shared_ptr<QBHuiFuCommentController_ipad> QBHuiFuCommentController_ipad::create() {
    return std::make_shared<QBHuiFuCommentController_ipad>(Token{});
}

void QBHuiFuCommentController_ipad::loadView() {
    // On a pad the panel is 768 high; elsewhere it is as high as the device screen.
    const double height = pf::isPad() ? 768 : pf::Environment::current().device().screenHeight;
    auto root = pf::View::create({0, 0, kWidth, height});
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);
}

void QBHuiFuCommentController_ipad::viewDidLoad() {
    auto root = view();
    auto self = sharedSelf<QBHuiFuCommentController_ipad>();
    const double width = root->frame().width();

    m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::nullopt, nullptr, nullptr);
    m_bar->setBackgroundColor(pf::Color::whiteColor());
    const pf::Rect barFrame = m_bar->frame();
    // The bar is widened to the panel, since its own frame width is not the panel's.
    m_bar->setFrame({barFrame.x(), barFrame.y(), width, barFrame.height()});
    auto close = pf::Button::create(pf::ButtonType::Custom, {10, 22, 27, 33});
    close->setName("closeButton");
    close->setAccessibilityLabel("关闭");
    close->setImage(pf::Image::named("ipad_nav_close_button"));
    close->addTarget(self, &QBHuiFuCommentController_ipad::leftBtnClick, pf::ControlEvent::TouchUpInside);
    m_bar->addSubview(close);
    // The send button sits 66 points from the right edge, so a 450-wide panel puts it at x = 384.
    auto send = pf::Button::create(pf::ButtonType::Custom, {width - 66, 19, 50, 35});
    send->setName("sendButton");
    send->setTitle("发送");
    send->setTitleColor(QBUtil::colorWithRed(208, 47, 32));
    send->addTarget(self, &QBHuiFuCommentController_ipad::rightBtnClick, pf::ControlEvent::TouchUpInside);
    m_bar->addSubview(send);
    root->addSubview(m_bar);

    // The writing area starts below the bar; the frame view is inset 25 points and the text 30,
    // leaving a 5-point gap inside the border.
    const double top = m_bar->frame().maxY();
    auto frameView = pf::View::create({25, top + 25, 405, 395});
    frameView->setName("textFrame");
    frameView->layer().setBorderWidth(1);
    frameView->layer().setBorderColor(QBUtil::colorWithRed(230, 230, 230));
    root->addSubview(frameView);
    // The hint view shares the text view's frame and lies under it. It takes no touches, so typing
    // goes to the content view.
    m_placeTextView = pf::TextView::create({30, top + 30, 390, 295});
    m_placeTextView->setName("placeTextView");
    m_placeTextView->setText(CommentReplyRules::kHintText);
    m_placeTextView->setTextColor(pf::Color::gray());
    m_placeTextView->setFont(pf::Font::systemFont(18));
    m_placeTextView->setEditable(false);
    m_placeTextView->setUserInteractionEnabled(false);
    root->addSubview(m_placeTextView);
    m_contentTextView = pf::TextView::create({30, top + 30, 390, 295});
    m_contentTextView->setName("contentTextView");
    m_contentTextView->setAccessibilityLabel("回复输入框");
    // A clear background lets the hint below show through while the text is empty.
    m_contentTextView->setBackgroundColor(pf::Color::clear());
    m_contentTextView->setFont(pf::Font::systemFont(18));
    m_contentTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    root->addSubview(m_contentTextView);

    // The loading view covers the whole panel and stays hidden until a reply is sent.
    m_loadWaitingView = QBLoadingView::initWithTitleText("加载中...", root->bounds());
    m_loadWaitingView->setHidden(true);
    root->addSubview(m_loadWaitingView);
}

// Needs the bar from `viewDidLoad`. A previous title label is removed, so repeated calls leave
// only one.
void QBHuiFuCommentController_ipad::setMessageInfo(const MessageInfo& info) {
    m_messageInfo = info;
    auto root = view();
    if (m_titleLabel) m_titleLabel->removeFromSuperview();
    const double barHeight = m_bar->bounds().height();
    // The title runs below the status area across the panel minus 30 points each side; at 450 wide
    // it is 390 points.
    m_titleLabel = pf::Label::create({30, 20, root->frame().width() - 60, barHeight - 20});
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setTextAlignment(pf::TextAlignment::Center);
    // If the bar has no title label, the title falls back to an 18-point system font.
    m_titleLabel->setFont(m_bar->titleLabel() ? m_bar->titleLabel()->font() : pf::Font::systemFont(18));
    m_titleLabel->setText("回复 " + m_messageInfo.commentusername);
    m_bar->addSubview(m_titleLabel);
}

void QBHuiFuCommentController_ipad::leftBtnClick() {
    if (auto delegate = m_delegate.lock()) delegate->leftButtonClick();
}

void QBHuiFuCommentController_ipad::cancelDelayedClose() {
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer.reset();
}

void QBHuiFuCommentController_ipad::rightBtnClick() {
    // The trimmed text is written back, so what is checked and sent is what is shown; the hint
    // returns if nothing is left.
    const std::string text = QBLunTanDetailRequests::trimmedReply(m_contentTextView->text());
    m_contentTextView->setText(text);
    m_placeTextView->setHidden(!text.empty());
    const auto target = CommentReplyRules::targetOf(m_messageInfo);
    // A refused text only toasts, with no request and no loading view.
    if (auto refusal = CommentReplyRules::refusal(text, target)) {
        toast(*refusal);
        return;
    }
    view()->bringSubviewToFront(m_loadWaitingView.get());
    m_loadWaitingView->setHidden(false);
    auto request = CommentReplyRules::request(target, text);
    request->setDelegate(
        std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBHuiFuCommentController_ipad>()));
    // The request is kept alive here until `takeRequest` removes it on finish or failure.
    m_requests.push_back(request);
    request->startAsynchronous();
}

bool QBHuiFuCommentController_ipad::takeRequest(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.get() == &request; });
    if (it == m_requests.end()) return false;
    m_requests.erase(it);
    return true;
}

void QBHuiFuCommentController_ipad::requestFinished(pf::HttpRequest& request) {
    // A callback for a request no longer held is ignored.
    if (!takeRequest(request)) return;
    answered(QBServiceRequests::parseReply(request.responseString()));
}

void QBHuiFuCommentController_ipad::requestFailed(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    // A failed request goes through the same outcome path with no reply.
    answered(std::nullopt);
}

void QBHuiFuCommentController_ipad::answered(const std::optional<pf::Value>& reply) {
    m_loadWaitingView->setHidden(true);
    // The outcome is always shown; only the replied text goes on to clear and close.
    const std::string outcome = QBLunTanDetailRequests::replyOutcomeText(reply);
    toast(outcome);
    if (outcome != QBLunTanDetailRequests::kRepliedText) return;
    m_contentTextView->resignFirstResponder();
    m_contentTextView->setText("");
    m_placeTextView->setHidden(false);
    // The list is told of the success before the delayed close is armed.
    if (auto delegate = m_delegate.lock()) delegate->postSuccess();
    // Any earlier timer is dropped, so only one close is pending.
    cancelDelayedClose();
    std::weak_ptr<QBHuiFuCommentController_ipad> weak = sharedSelf<QBHuiFuCommentController_ipad>();
    // The weak capture skips a composer that has already been released. The timer is cleared
    // before the delegate is asked to close, so the close finds no timer to cancel.
    m_closeTimer = pf::Environment::current().runLoop().after(kCloseDelay, [weak] {
        auto me = weak.lock();
        if (!me) return;
        me->m_closeTimer.reset();
        if (auto delegate = me->m_delegate.lock()) delegate->leftButtonClick();
    });
}

void QBHuiFuCommentController_ipad::textViewDidChange(pf::TextView& textView) {
    // Only the content view's changes show or hide the hint.
    if (&textView == m_contentTextView.get()) m_placeTextView->setHidden(!textView.text().empty());
}

void QBHuiFuCommentController_ipad::toast(const std::string& text) {
    auto alert = CustomAlertView::initWithFrame(CommentReplyRules::toastFrame(view()->frame().width()), text);
    view()->addSubview(alert);
    alert->show();
}
