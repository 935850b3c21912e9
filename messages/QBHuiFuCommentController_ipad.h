#pragma once
// The tablet composer that answers a received comment: a 450-point panel with a close button,
// the title "回复" and the commenter's name, "发送", and a framed text area with its hint. After
// a reply went through it tells its list at once and asks to be closed half a second later.
#include "messages/MessageInfo.h"
#include "messages/QBHuiFuCommentControllerDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBLoadingView;
class QBNavgationbar;

class QBHuiFuCommentController_ipad : public pf::ViewController,
                                      public pf::TextViewDelegate,
                                      public pf::HttpRequestDelegate {
public:
    static constexpr double kWidth = 450;
    static constexpr double kCloseDelay = 0.5;

    explicit QBHuiFuCommentController_ipad(Token token) : pf::ViewController(token) {}
    ~QBHuiFuCommentController_ipad() override;
    static std::shared_ptr<QBHuiFuCommentController_ipad> create();

    // Held without owning it.
    void setDelegate(const std::shared_ptr<QBHuiFuCommentControllerDelegate>& delegate) { m_delegate = delegate; }
    const MessageInfo& messageInfo() const { return m_messageInfo; }
    // Stores the comment and titles the bar with its writer's name.
    void setMessageInfo(const MessageInfo& info);

    void loadView() override;
    void viewDidLoad() override;
    void leftBtnClick();
    void rightBtnClick();
    // The panel is gone: a close still waiting is dropped.
    void cancelDelayedClose();

    // A reply is on its way.
    bool isSending() const { return !m_requests.empty(); }

    void textViewDidChange(pf::TextView& textView) override;
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<QBLoadingView>& loadWaitingView() const { return m_loadWaitingView; }
    const std::shared_ptr<pf::TextView>& placeTextView() const { return m_placeTextView; }
    const std::shared_ptr<pf::TextView>& contentTextView() const { return m_contentTextView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }

private:
    bool takeRequest(pf::HttpRequest& request);
    void answered(const std::optional<pf::Value>& reply);
    void toast(const std::string& text);

    MessageInfo m_messageInfo;
    std::weak_ptr<QBHuiFuCommentControllerDelegate> m_delegate;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_loadWaitingView;
    std::shared_ptr<pf::TextView> m_placeTextView;
    std::shared_ptr<pf::TextView> m_contentTextView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Timer> m_closeTimer;
    std::vector<std::shared_ptr<pf::HttpRequest>> m_requests;
};
