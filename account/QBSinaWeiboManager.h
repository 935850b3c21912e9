#pragma once
// The process-wide microblog manager: the one microblog login of the application, the user's
// profile, sharing a text with a link, and the microblog area's timelines, reposts, comments,
// invitations and friendships. Results go to the one delegate that set itself last, and the
// ones several screens care about as notifications too. Start-up asks for it once so that it
// exists before a returning URL arrives.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/services/WeiboClient.h"
#include "platform/services/WeiboRequest.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBSinaWeiboManager final : public pf::WeiboClientDelegate,
                                 public pf::WeiboRequestDelegate,
                                 public std::enable_shared_from_this<QBSinaWeiboManager> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr const char* kLoginSuccessNotification = "sinaweiboDidLoginSuccessNotification";
    static constexpr const char* kLoginFailedNotification = "sinaweiboDidLoginFailedNotification";
    static constexpr const char* kUserNameSuccessNotification = "sinaweiboReceivedUserNameSuccessNotification";
    static constexpr const char* kUserNameFailedNotification = "sinaweiboReceivedUserNameFailedNotification";
    static constexpr const char* kShareSuccessNotification = "sinaweiboShareSuccessNotification";
    static constexpr const char* kShareFailedNotification = "sinaweiboShareFailedNotification";
    static constexpr const char* kCreatFriendSuccessNotification = "sinaweiboCreatFriendSuccess";
    static constexpr const char* kCreatFriendFailedNotification = "sinaweiboCreatFriendFailed";
    static constexpr const char* kDeleteFriendSuccessNotification = "sinaweiboDeleteFriendSuccess";
    static constexpr const char* kDeleteFriendFailedNotification = "sinaweiboDeleteFriendFailed";
    static constexpr const char* kFriendListSuccessNotification = "getSinaweiboFriendListSuccessNotification";
    static constexpr const char* kFriendListFailedNotification = "getSinaweiboFriendListFailedNotification";
    static constexpr const char* kAuthDataKey = "SinaWeiboAuthData";

    // The process-wide instance, kept in the environment.
    static std::shared_ptr<QBSinaWeiboManager> shareSinaWeiboManager();
    // Makes the microblog client with the configured key and secret, restoring a stored login
    // when it holds all three of token, expiry and user id.
    static std::shared_ptr<QBSinaWeiboManager> create();
    explicit QBSinaWeiboManager(Token) {}

    // The schemes the microblog application returns by, lower case: "wb" followed by the
    // application key, and the single-sign-on form "sinaweibosso." followed by it, which the
    // microblog client takes. None while the configuration has no key.
    static std::vector<std::string> schemes();
    // Whether the URL came back by one of those schemes, as a whole.
    static bool isOwnURL(const std::string& url);

    // Hands the URL to the microblog client and answers what it answers.
    bool handleOpenURL(const std::string& url);

    const std::shared_ptr<pf::WeiboClient>& weibo() const { return m_weibo; }
    std::weak_ptr<QBSinaWeiboManagerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBSinaWeiboManagerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The client's login: success at once while a valid login is held.
    void login();
    // Ends the login and forgets the stored one and the screen name.
    void logout();
    // A stored expiry that has come logs out and answers NO; otherwise a client login and a
    // stored screen name are both needed.
    bool isLogin();
    void storeAuthDataWithUserID(const std::string& userID, const std::string& accessToken, double expirationDate);
    void removeAuthData();

    void getSinaWeiboUserInfo();
    void getUserWeiboListsWithUserID(const std::string& userIDs, int requestCount, int requestPage);
    // Posts a status of the text, shortened to fit with the link, a blank and the link.
    void shareText(const std::string& text, const std::string& url);
    // The same with a picture.
    void shareText(const std::string& text, const std::string& url, const pf::ImagePtr& image);
    void repostWeiboWithWeiboID(const std::string& weiboID);
    // status may be absent; is_comment is sent only when asked for.
    void repostWeiboWithStatus(const std::optional<std::string>& status, bool isComment, const std::string& weiboID);
    void commentWeibo(const std::string& comment, const std::string& weiboID);
    void messageWeibo(const std::string& text, const std::string& userID);
    void getCommentListWithWeiboID(const std::string& weiboID, int count, int64_t sinceID);
    void getRepostListWithWeiboID(const std::string& weiboID, int count, int64_t sinceID);
    void getFriendList();
    void getIsFriendWithWeiboID(const std::string& userID);
    void creatFriend(const std::string& userID);
    void deleteFriend(const std::string& userID);

    // The text cut one whole character at a time from its end until its GB 18030 length is
    // at most 279 less the link's.
    static std::string shortenedText(const std::string& text, const std::string& url);

    // pf::WeiboClientDelegate
    void weiboDidLogIn(pf::WeiboClient& client) override;
    void weiboDidLogOut(pf::WeiboClient& client) override;
    void weiboLogInDidCancel(pf::WeiboClient& client) override;
    void weiboLogInDidFail(pf::WeiboClient& client, const pf::WeiboError& error) override;
    void weiboAccessTokenInvalidOrExpired(pf::WeiboClient& client, const pf::WeiboError& error) override;
    // pf::WeiboRequestDelegate
    void weiboRequestDidFinish(pf::WeiboRequest& request, const pf::Value& result) override;
    void weiboRequestDidFail(pf::WeiboRequest* request, const pf::WeiboError& error) override;

private:
    void loginFailed();
    void send(const char* path, pf::WeiboParameters parameters, const char* method);
    // result null: a failure, either a failed request or a finished one with "error_code".
    void route(const std::string& url, const pf::Value* result, bool finished);
    std::string ownUserID() const;

    std::shared_ptr<pf::WeiboClient> m_weibo;
    std::weak_ptr<QBSinaWeiboManagerDelegate> m_delegate;
};
