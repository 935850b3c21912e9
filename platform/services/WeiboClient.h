#pragma once
// The microblog client library stand-in: the service object made with the application key,
// secret and redirect address (the caller's, from the configuration), holding one login
// (user id, access token, expiry). Requests are real HTTP to the base address
// "weibo.apiBase" of the configuration (WeiboRequest); without a valid login nothing is
// sent and the delegate hears that the token is invalid. Logging in is played by the
// microblog side: the outside-side operations, or the returning URL
// "sinaweibosso.<appkey>://?access_token=...&expires_in=...&uid=..." (with
// "sso_error_user_cancelled" when the user gave up). Answers reach the delegate on a later
// turn of the loop, except the logout, which the caller hears before logOut returns.
#include "platform/services/ServiceCall.h"
#include "platform/services/WeiboRequest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class WeiboClient;

class WeiboClientDelegate {
public:
    virtual ~WeiboClientDelegate() = default;
    virtual void weiboDidLogIn(WeiboClient& client) {}
    virtual void weiboDidLogOut(WeiboClient& client) {}
    virtual void weiboLogInDidCancel(WeiboClient& client) {}
    virtual void weiboLogInDidFail(WeiboClient& client, const WeiboError& error) {}
    virtual void weiboAccessTokenInvalidOrExpired(WeiboClient& client, const WeiboError& error) {}
};

class WeiboClient : public std::enable_shared_from_this<WeiboClient> {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<WeiboClient> create(std::string appKey, std::string appSecret, std::string redirectURI,
                                               std::weak_ptr<WeiboClientDelegate> delegate);
    // The clients of the current environment still alive, oldest first.
    static std::vector<std::shared_ptr<WeiboClient>> clients();
    WeiboClient(Token, std::string appKey, std::string appSecret, std::string redirectURI,
                std::weak_ptr<WeiboClientDelegate> delegate);

    const std::string& appKey() const { return m_appKey; }
    const std::string& appSecret() const { return m_appSecret; }
    const std::string& redirectURI() const { return m_redirectURI; }
    void setDelegate(std::weak_ptr<WeiboClientDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::string& userID() const { return m_userID; }
    void setUserID(std::string userID) { m_userID = std::move(userID); }
    const std::string& accessToken() const { return m_accessToken; }
    void setAccessToken(std::string token) { m_accessToken = std::move(token); }
    // Seconds since 1970.
    std::optional<double> expirationDate() const { return m_expirationDate; }
    void setExpirationDate(std::optional<double> date) { m_expirationDate = date; }
    // A user id, an access token and an expiry are all held.
    bool isLoggedIn() const;
    // Logged in and the expiry lies ahead.
    bool isAuthValid() const;

    // With a valid login the login succeeds again at once (on a later turn); otherwise the
    // login is dropped and the microblog side is waited for.
    void logIn();
    // Clears the login and tells the delegate before returning.
    void logOut();
    // Takes URLs of the scheme "sinaweibosso." followed by the application key.
    bool handleOpenURL(const std::string& url);
    // A request by relative path ("users/show.json"); httpMethod "GET" or "POST". Null when
    // nothing is sent for want of a valid login: the client's delegate then hears
    // weiboAccessTokenInvalidOrExpired and the request's delegate a failure without request.
    std::shared_ptr<WeiboRequest> requestWithURL(const std::string& path, WeiboParameters parameters,
                                                 const std::string& httpMethod,
                                                 std::weak_ptr<WeiboRequestDelegate> delegate);
    // The running requests, oldest first.
    const std::vector<std::shared_ptr<WeiboRequest>>& runningRequests() const { return m_running; }

    const std::vector<ServiceCall>& calls() const { return m_calls; }
    bool isLoggingIn() const { return m_loggingIn; }

    // The microblog side. Each answers a login that waits (false when none does).
    bool completeLogin(const std::string& userID, const std::string& accessToken, double expirationDate);
    bool failLogin(const std::string& reason);
    bool cancelLogin();

private:
    void later(std::function<void(WeiboClientDelegate&, WeiboClient&)> call);
    bool endLogin();

    std::string m_appKey;
    std::string m_appSecret;
    std::string m_redirectURI;
    std::weak_ptr<WeiboClientDelegate> m_delegate;
    std::string m_userID;
    std::string m_accessToken;
    std::optional<double> m_expirationDate;
    bool m_loggingIn = false;
    std::vector<std::shared_ptr<WeiboRequest>> m_running;
    std::vector<ServiceCall> m_calls;
};

} // namespace pf
