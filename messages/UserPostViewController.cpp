#include "messages/UserPostViewController.h"

#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "forum/QBLunTanDetailRequests.h"
#include "messages/CommentReplyRules.h"
#include "platform/foundation/Environment.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBNavgationbar.h"

#include <nlohmann/json.hpp>

#include <algorithm>

UserPostViewController::~UserPostViewController() {
    // Answers must reach nobody once the composer is gone.
    for (const auto& request : m_requests) {
        request->setDelegate({});
        request->cancel();
    }
}

std::shared_ptr<UserPostViewController> UserPostViewController::create() {
    return std::make_shared<UserPostViewController>(Token{});
}

void UserPostViewController::viewDidLoad() {
    auto root = view();
    auto self = sharedSelf<UserPostViewController>();
    const auto& device = pf::Environment::current().device();
    const double width = pf::isPad() ? 1024 : device.screenWidth;
    const double height = pf::isPad() ? 768 : device.screenHeight;
    root->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, m_type == 1 ? "回复评论" : "回复喜欢", true, false);
    std::weak_ptr<UserPostViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    m_sendButton = pf::Button::create(pf::ButtonType::Custom, {width - 60, 30, 50, 20});
    m_sendButton->setName("sendButton");
    m_sendButton->setTitle("发送");
    m_sendButton->titleLabel()->setFont(pf::Font::systemFont(14));
    m_sendButton->setTitleColor(pf::Color::red255());
    m_sendButton->addTarget(self, &UserPostViewController::rightButtonClick, pf::ControlEvent::TouchUpInside);
    m_bar->addSubview(m_sendButton);

    // The body of the layout file: the hint under a clear input of the same frame.
    const double barHeight = m_bar->bounds().height();
    m_replyView = pf::View::create({0, barHeight, width, height});
    m_replyView->setName("ReplyView");
    m_replyView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    auto box = pf::View::create({10, 10, width - 20, 150});
    box->setBackgroundColor(pf::Color::whiteColor());
    box->layer().setBorderWidth(1);
    box->layer().setBorderColor(QBUtil::colorWithRed(230, 230, 230));
    m_replyView->addSubview(box);
    m_textview = pf::TextView::create({15, 15, width - 30, 140});
    m_textview->setName("Textview");
    m_textview->setText(CommentReplyRules::kHintText);
    m_textview->setFont(pf::Font::systemFont(15));
    m_textview->setTextColor(QBUtil::colorWithRed(163, 163, 163));
    m_textview->setEditable(false);
    m_textview->setUserInteractionEnabled(false);
    m_textview->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_replyView->addSubview(m_textview);
    m_contentTextView = pf::TextView::create({15, 15, width - 30, 140});
    m_contentTextView->setName("ContentTextView");
    m_contentTextView->setAccessibilityLabel("回复输入框");
    m_contentTextView->setFont(pf::Font::systemFont(15));
    m_contentTextView->setBackgroundColor(pf::Color::clear());
    m_contentTextView->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_replyView->addSubview(m_contentTextView);

    root->addSubview(m_replyView);
    root->addSubview(m_bar);
}

void UserPostViewController::rightButtonClick() { sendButtonClick(); }

void UserPostViewController::sendButtonClick() {
    const std::string text = QBLunTanDetailRequests::trimmedReply(m_contentTextView->text());
    m_contentTextView->setText(text);
    m_textview->setHidden(!text.empty());
    const auto target = CommentReplyRules::targetOf(m_dic);
    if (auto refusal = CommentReplyRules::refusal(text, target)) {
        toast(*refusal);
        return;
    }
    auto request = CommentReplyRules::request(target, text);
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<UserPostViewController>()));
    m_requests.push_back(request);
    request->startAsynchronous();
}

bool UserPostViewController::takeRequest(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.get() == &request; });
    if (it == m_requests.end()) return false;
    m_requests.erase(it);
    return true;
}

void UserPostViewController::requestFinished(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    answered(QBServiceRequests::parseReply(request.responseString()));
}

void UserPostViewController::requestFailed(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    answered(std::nullopt);
}

void UserPostViewController::answered(const std::optional<pf::Value>& reply) {
    const std::string outcome = QBLunTanDetailRequests::replyOutcomeText(reply);
    toast(outcome);
    if (outcome != QBLunTanDetailRequests::kRepliedText) return;
    m_contentTextView->resignFirstResponder();
    m_contentTextView->setText("");
    m_textview->setHidden(false);
}

void UserPostViewController::textViewDidChange(pf::TextView& textView) {
    if (&textView == m_contentTextView.get()) m_textview->setHidden(!textView.text().empty());
}

void UserPostViewController::toast(const std::string& text) {
    auto alert = CustomAlertView::initWithFrame(CommentReplyRules::toastFrame(view()->frame().width()), text);
    view()->addSubview(alert);
    alert->show();
}
