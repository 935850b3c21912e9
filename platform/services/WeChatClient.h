#pragma once
// The WeChat client library stand-in: one per environment. It keeps every call. WeChat
// answers by opening the application with a URL of the scheme "wx" followed by the rest of
// the application id: "<appid>://oauth?code=...&state=..." carries an authorisation
// response (error code 0 with a code; an "errCode" value, or no code, is a refusal), any
// other host a message (share) response. handleOpenURL hands the response to the given
// delegate on a later turn of the loop. Whether WeChat is installed is set by the test or
// the console host (not installed until set).
#include "platform/services/ServiceCall.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct WeChatWebPage {
    std::string url;
    std::string title;
    std::string description;
    ImagePtr thumbnail;
};

enum class WeChatScene { Session = 0, Timeline = 1 };

// Error codes of a response.
namespace WeChatError {
constexpr int Success = 0;
constexpr int Common = -1;
constexpr int UserCancel = -2;
constexpr int SentFail = -3;
constexpr int AuthDeny = -4;
} // namespace WeChatError

struct WeChatResponse {
    enum class Kind { Authorization, Message };
    Kind kind = Kind::Message;
    int errorCode = WeChatError::Success;
    std::string code;  // authorisation only
    std::string state; // authorisation only
};

class WeChatClientDelegate {
public:
    virtual ~WeChatClientDelegate() = default;
    virtual void weChatDidReceiveResponse(const WeChatResponse& response) {}
};

class WeChatClient {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<WeChatClient> create();
    // The current environment's library.
    static WeChatClient& shared();
    explicit WeChatClient(Token) {}

    bool registerApp(const std::string& appId);
    const std::string& appId() const { return m_appId; }
    bool isAppInstalled() const { return m_installed; }
    // False (nothing is sent) unless registered and WeChat is installed.
    bool sendAuthRequest(const std::string& scope, const std::string& state);
    bool sendWebPage(const WeChatWebPage& page, WeChatScene scene);
    // Takes URLs of the registered id's scheme.
    bool handleOpenURL(const std::string& url, std::weak_ptr<WeChatClientDelegate> delegate);

    const std::vector<ServiceCall>& calls() const { return m_calls; }
    struct SentPage {
        WeChatWebPage page;
        WeChatScene scene;
    };
    // Pages WeChat received, oldest first.
    const std::vector<SentPage>& sentPages() const { return m_sent; }

    // The outside side.
    void setAppInstalled(bool installed) { m_installed = installed; }
    // The state of the authorisation sent and not yet returned, nullopt when none waits.
    const std::optional<std::string>& waitingAuthorization() const { return m_waitingState; }
    // The URL with which WeChat returns an authorisation: with a code, or refused.
    std::string authorizationURL(const std::string& code, const std::string& state) const;
    std::string refusalURL(int errorCode) const;

private:
    bool canSend() const { return !m_appId.empty() && m_installed; }

    std::string m_appId;
    bool m_installed = false;
    std::optional<std::string> m_waitingState;
    std::vector<ServiceCall> m_calls;
    std::vector<SentPage> m_sent;
};

} // namespace pf
