#pragma once
// The phone composer that answers a received comment: a bar with "发送" over a text area with
// its hint. It sends the forum's reply to that comment, naming its writer, and stays open
// after a reply went through, ready for another.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBNavgationbar;

class UserPostViewController : public pf::ViewController, public pf::TextViewDelegate, public pf::HttpRequestDelegate {
public:
    explicit UserPostViewController(Token token) : pf::ViewController(token) {}
    ~UserPostViewController() override;
    static std::shared_ptr<UserPostViewController> create();

    int type() const { return m_type; }
    // 1 for an answer to a received comment; it only chooses the title.
    void setType(int type) { m_type = type; }
    const pf::Value& dic() const { return m_dic; }
    // The received comment's entry as the list holds it.
    void setDic(pf::Value dic) { m_dic = std::move(dic); }

    void viewDidLoad() override;
    void rightButtonClick();
    void sendButtonClick();

    // A reply is on its way.
    bool isSending() const { return !m_requests.empty(); }

    void textViewDidChange(pf::TextView& textView) override;
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::View>& ReplyView() const { return m_replyView; }
    const std::shared_ptr<pf::TextView>& Textview() const { return m_textview; }
    const std::shared_ptr<pf::TextView>& ContentTextView() const { return m_contentTextView; }
    const std::shared_ptr<pf::Button>& sendButton() const { return m_sendButton; }

private:
    bool takeRequest(pf::HttpRequest& request);
    void answered(const std::optional<pf::Value>& reply);
    void toast(const std::string& text);

    int m_type = 0;
    pf::Value m_dic = pf::Value::object();
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::Button> m_sendButton;
    std::shared_ptr<pf::View> m_replyView;
    std::shared_ptr<pf::TextView> m_textview;
    std::shared_ptr<pf::TextView> m_contentTextView;
    std::vector<std::shared_ptr<pf::HttpRequest>> m_requests;
};
