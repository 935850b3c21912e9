#pragma once
// The QQ client library stand-in: the authorisation object made with the QQ application id
// and a delegate, and the sending of link messages. It keeps every call. The QQ side (the
// user logging in or cancelling, the network failing, the user info, the send result) is
// played through the outside-side operations by a test or the console host; its answers
// reach the delegate on a later turn of the loop, never inside a call.
#include "platform/foundation/Value.h"
#include "platform/services/ServiceCall.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

// A link message of the audio kind.
struct QQLinkMessage {
    std::string url;
    std::string title;
    std::string description;
    std::string previewData; // picture bytes
};

enum class QQShareTarget { Friends, QZone };

// Send result codes.
namespace QQSendResult {
constexpr int Sent = 0;
constexpr int Failed = -1;
constexpr int QQNotInstalled = 1;
constexpr int ApiNotSupported = 2;
constexpr int MessageTypeInvalid = 3;
constexpr int MessageContentNull = 4;
constexpr int MessageContentInvalid = 5;
constexpr int AppNotRegistered = 6;
constexpr int QZoneNoPlainText = 10000;
constexpr int QZoneNoPlainImage = 10001;
} // namespace QQSendResult

class QQClientDelegate {
public:
    virtual ~QQClientDelegate() = default;
    virtual void qqDidLogin() {}
    virtual void qqDidNotLogin(bool cancelled) {}
    virtual void qqDidNotNetWork() {}
    // The user-info reply: an object with "nickname" and the rest of the profile.
    virtual void qqDidGetUserInfo(const Value& userInfo) {}
    virtual void qqDidLogout() {}
};

class QQClient {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<QQClient> create(std::string appId, std::weak_ptr<QQClientDelegate> delegate);
    // The clients of the current environment still alive, oldest first.
    static std::vector<std::shared_ptr<QQClient>> clients();
    QQClient(Token, std::string appId, std::weak_ptr<QQClientDelegate> delegate);

    const std::string& appId() const { return m_appId; }
    const std::vector<std::string>& permissions() const { return m_permissions; }
    void setPermissions(std::vector<std::string> permissions) { m_permissions = std::move(permissions); }

    // Starts a login; the answer comes from the QQ side. False while one is already waiting.
    bool authorize(const std::vector<std::string>& permissions, const std::string& localAppId, bool inSafari);
    const std::string& accessToken() const { return m_accessToken; }
    void setAccessToken(std::string token) { m_accessToken = std::move(token); }
    const std::string& openId() const { return m_openId; }
    void setOpenId(std::string openId) { m_openId = std::move(openId); }
    // Seconds since 1970.
    std::optional<double> expirationDate() const { return m_expirationDate; }
    void setExpirationDate(std::optional<double> date) { m_expirationDate = date; }
    // A token and open id whose expiry lies ahead.
    bool isSessionValid() const;
    // Asks for the user info; false without a valid session (nothing is asked then).
    bool getUserInfo();
    // Clears the session; the delegate given hears the logout on a later turn.
    void logout(std::weak_ptr<QQClientDelegate> delegate);
    // Takes URLs of the scheme "tencent" followed by the application id.
    bool handleOpenURL(const std::string& url);
    // Returns the send result (QQSendResult), as the outside side set it.
    int sendMessage(const QQLinkMessage& message, QQShareTarget target);

    const std::vector<ServiceCall>& calls() const { return m_calls; }
    struct SentMessage {
        QQLinkMessage message;
        QQShareTarget target;
    };
    const std::vector<SentMessage>& sentMessages() const { return m_sent; }
    bool isAuthorizing() const { return m_authorizing; }
    size_t pendingUserInfoRequests() const { return m_userInfoRequests; }

    // The QQ side. Each answers what waits (false when nothing does).
    bool completeLogin(const std::string& accessToken, const std::string& openId, double expirationDate);
    bool cancelLogin();
    bool failLogin();
    // The network fails during the login.
    bool failForNetwork();
    bool answerUserInfo(const Value& userInfo);
    // The result every later send returns; Sent until set.
    void setSendResult(int code) { m_sendResult = code; }

private:
    // Calls the delegate on a later turn when it is still there.
    static void later(std::weak_ptr<QQClientDelegate> delegate, std::function<void(QQClientDelegate&)> call);
    bool endLogin();

    std::string m_appId;
    std::weak_ptr<QQClientDelegate> m_delegate;
    std::vector<std::string> m_permissions;
    std::string m_accessToken;
    std::string m_openId;
    std::optional<double> m_expirationDate;
    bool m_authorizing = false;
    size_t m_userInfoRequests = 0;
    int m_sendResult = QQSendResult::Sent;
    std::vector<ServiceCall> m_calls;
    std::vector<SentMessage> m_sent;
};

} // namespace pf
