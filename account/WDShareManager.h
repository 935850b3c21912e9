#pragma once
// The process-wide manager of the QQ and WeChat accounts: QQ login, user info, logout and
// link sharing, the WeChat login (authorisation code exchanged for a token), the URLs with
// which QQ and WeChat return, and a microblog object of its own, restored once at creation,
// that the account pages ask whether a microblog binding exists and end it with at logout.
#include "platform/foundation/Value.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Image;
}

// Every operation is optional: the manager sends one only when answers() says the delegate
// takes it.
class WDShareManagerDelegate {
public:
    enum class Operation {
        tencentQQLoginSuccess,
        tencentQQLoginFailed,
        tencentQQLoginCancel,
        tencentQQLogOutSuccess,
        tencentQQgetUserInfo,
        sinaweiboLoginSuccess,
        sinaweiboLoginFailed,
        sinaweiboLoginCancel,
        sinaweiboLogOutSuccess,
        sinaweiboReceivedUserNameSuccess,
        sinaweiboReceivedUserNameFailed,
        sinaweiboShareSuccess,
        sinaweiboShareFailed,
        sinaweiboShareRepeat,
        weixinLoginSuccess,
    };
    virtual ~WDShareManagerDelegate() = default;
    virtual bool answers(Operation operation) const { return false; }
    // What the two login pages take: the QQ, microblog and WeChat login results, logout,
    // the QQ user info and a failed microblog user name.
    static bool isLoginPageOperation(Operation operation);

    virtual void tencentQQLoginSuccess() {}
    virtual void tencentQQLoginFailed() {}
    virtual void tencentQQLoginCancel() {}
    virtual void tencentQQLogOutSuccess() {}
    // The QQ user-info reply; the login pages read its nickname.
    virtual void tencentQQgetUserInfo(const pf::Value& userInfo) {}
    // Declared for the account pages, which take the same names from the microblog manager;
    // this manager sends only sinaweiboLogOutSuccess of them.
    virtual void sinaweiboLoginSuccess() {}
    virtual void sinaweiboLoginFailed() {}
    virtual void sinaweiboLoginCancel() {}
    virtual void sinaweiboLogOutSuccess() {}
    virtual void sinaweiboReceivedUserNameSuccess() {}
    virtual void sinaweiboReceivedUserNameFailed() {}
    virtual void sinaweiboShareSuccess() {}
    virtual void sinaweiboShareFailed() {}
    virtual void sinaweiboShareRepeat() {}
    virtual void weixinLoginSuccess() {}
};

class WDShareManager final : public pf::QQClientDelegate,
                             public pf::WeChatClientDelegate,
                             public pf::WeiboClientDelegate,
                             public std::enable_shared_from_this<WDShareManager> {
    struct Token {
        explicit Token() = default;
    };

public:
    // Which service the last login or share started.
    static constexpr int32_t kShareTypeNone = 0;
    static constexpr int32_t kShareTypeWeixin = 1;
    static constexpr int32_t kShareTypeQQ = 3;
    static constexpr const char* kQQPermission = "get_user_info";
    static constexpr const char* kWeixinScope = "snsapi_userinfo";

    // The process-wide instance, kept in the environment.
    static std::shared_ptr<WDShareManager> sharedWDShareManager();
    // Registers with the three client libraries and restores the stored QQ and microblog
    // logins.
    static std::shared_ptr<WDShareManager> create();
    explicit WDShareManager(Token) {}

    // The schemes the QQ and WeChat applications return by: "tencent" followed by the QQ
    // application id, and the WeChat application id ("wx" and sixteen hex digits), lower
    // case; empty while the configuration has no id.
    static std::string qqScheme();
    static std::string weixinScheme();
    // Whether the URL came back by one of those two schemes, as a whole.
    static bool isOwnURL(const std::string& url);

    // Hands the URL to the library of the service started last (QQ or WeChat) and answers
    // what it answers; NO before any login or share.
    bool handleOpenURL(const std::string& url);

    void tencentQQLogin();
    void tencentQQLogout();
    void getTencentQQUserInfo();
    // YES only after a QQ login of this run; a restored one does not count.
    bool tencentQQIsLogin() const { return m_tencentQQisLogin; }

    // Opens WeChat for an authorisation that carries a new random state.
    void weixinLogin();
    // The one place that asks the WeChat open platform for a token.
    void getAccess_tokenWithCode(const std::string& code);
    void getUserInfoWithAccessToken(const std::string& accessToken, const std::string& openid);

    // Shares a link to QQ friends (shareType 0) or QQ space (any other); the preview is the
    // picture's PNG form, else its JPEG form. A failed send shows an alert.
    void tencentQQShareUrl(const std::string& url, const std::shared_ptr<const pf::Image>& thumbImage,
                           const std::string& title, const std::string& desc, int32_t shareType);

    // The microblog login restored at creation, with a stored display name.
    bool sinaWeiboIsLogin() const;
    void sinaWeiboLogout();

    std::weak_ptr<WDShareManagerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<WDShareManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    int32_t shareType() const { return m_shareType; }
    void setShareType(int32_t shareType) { m_shareType = shareType; }
    const std::shared_ptr<pf::WeiboClient>& weibo() const { return m_weibo; }
    const std::shared_ptr<pf::QQClient>& tencentOAuth() const { return m_tencentOAuth; }
    const std::vector<std::string>& permissions() const { return m_permissions; }

    // pf::QQClientDelegate
    void qqDidLogin() override;
    void qqDidNotLogin(bool cancelled) override;
    void qqDidNotNetWork() override;
    void qqDidGetUserInfo(const pf::Value& userInfo) override;
    void qqDidLogout() override;
    // pf::WeChatClientDelegate
    void weChatDidReceiveResponse(const pf::WeChatResponse& response) override;
    // pf::WeiboClientDelegate
    void weiboDidLogOut(pf::WeiboClient& client) override;

private:
    using Operation = WDShareManagerDelegate::Operation;
    // The delegate, when it is there and answers the operation.
    std::shared_ptr<WDShareManagerDelegate> answering(Operation operation) const;
    void restoreWeibo();
    void restoreQQ();
    void weixinTokenArrived(const std::string& body);

    std::weak_ptr<WDShareManagerDelegate> m_delegate;
    int32_t m_shareType = kShareTypeNone;
    bool m_tencentQQisLogin = false;
    std::shared_ptr<pf::WeiboClient> m_weibo;
    std::shared_ptr<pf::QQClient> m_tencentOAuth;
    std::vector<std::string> m_permissions;
    // The state of the WeChat authorisation waiting; empty when none waits.
    std::string m_weixinState;
};
