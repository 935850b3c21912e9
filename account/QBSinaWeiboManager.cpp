/*
 * Wraps a Weibo client as an app service. create builds the client from the configured key and
 * secret and restores a stored token, user id and expiry from WDUserManager. Each API call goes
 * through send with a path, parameters and method, and the client reports back to this manager as
 * the request delegate. route matches the end of the URL against a static table that turns each
 * outcome into delegate calls and, for some paths, notifications. Login events store or clear the
 * auth data and notify, and shared texts are trimmed so that text and link fit a byte budget.
 */
#include "account/QBSinaWeiboManager.h"

#include "data/WDUserManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* kUserShowPath = "users/show.json";
constexpr const char* kUpdatePath = "statuses/update.json";
constexpr const char* kUploadPath = "statuses/upload.json";
constexpr const char* kTimelineBatchPath = "statuses/timeline_batch.json";
constexpr const char* kRepostPath = "statuses/repost.json";
constexpr const char* kCommentCreatePath = "comments/create.json";
constexpr const char* kCommentShowPath = "comments/show.json";
constexpr const char* kRepostTimelinePath = "statuses/repost_timeline.json";
constexpr const char* kFriendCreatePath = "friendships/create.json";
constexpr const char* kFriendDestroyPath = "friendships/destroy.json";
constexpr const char* kFriendShowPath = "friendships/show.json";
constexpr const char* kFriendIdsPath = "friendships/friends/ids.json";
constexpr const char* kInvitePath = "messages/invite.json";
// The byte budget, measured in GB18030, for the shortened text plus the link.
constexpr size_t kStatusBytes = 279;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Drops the last whole code point, so that an emoji is never split into invalid text.
void dropLastCharacter(std::string& text) {
    // Walks back over continuation bytes (10xxxxxx) to the lead byte, then erases from there.
    // Example: "a" followed by a three-byte character has size 4; at goes 3, 2, 1, stops at the
    // lead byte and leaves "a". An empty text stays empty.
    size_t at = text.size();
    while (at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
    }
    text.erase(at);
}

void post(const char* name, const pf::Value& object = pf::Value()) {
    pf::Notification n;
    n.name = name;
    n.object = object;
    pf::NotificationCenter::defaultCenter().post(n);
}

using Delegate = QBSinaWeiboManagerDelegate;

// What one path's result becomes: the delegate first, then the notification (if any).
struct Route {
    // Matched as a suffix of the request's URL, not compared whole.
    const char* path;
    std::function<void(Delegate*, const pf::Value&)> succeeded;
    std::function<void(Delegate*)> failed;
};

const std::vector<Route>& routes() {
    // Built once, on the first call.
    static const std::vector<Route> table = [] {
        auto share = Route{kUpdatePath,
                           [](Delegate* d, const pf::Value&) {
                               if (d) d->sinaweiboShareSuccess();
                               post(QBSinaWeiboManager::kShareSuccessNotification);
                           },
                           [](Delegate* d) {
                               if (d) d->sinaweiboShareFailed();
                               post(QBSinaWeiboManager::kShareFailedNotification);
                           }};
        // Uploads with a picture reuse the text share's handlers and notifications; only the path
        // differs.
        auto upload = share;
        upload.path = kUploadPath;
        return std::vector<Route>{
            {kUserShowPath,
             [](Delegate* d, const pf::Value& r) {
                 if (d) d->sinaweiboReceivedUserNameSuccess(r);
                 post(QBSinaWeiboManager::kUserNameSuccessNotification, r);
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboReceivedUserNameFailed();
                 post(QBSinaWeiboManager::kUserNameFailedNotification);
             }},
            share,
            upload,
            {kTimelineBatchPath,
             [](Delegate* d, const pf::Value& r) {
                 // Only the "statuses" member reaches the delegate, and no notification is posted.
                 if (d) d->sinaweiboGetWeiboListSuccess(pf::member(r, "statuses"));
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboGetWeiboListFailed();
             }},
            {kRepostPath,
             [](Delegate* d, const pf::Value&) {
                 if (d) d->sinaweiboRepostSuccess();
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboRepostFailed();
             }},
            {kCommentCreatePath,
             [](Delegate* d, const pf::Value&) {
                 if (d) d->sinaweiboCommentSuccess();
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboCommentFailed();
             }},
            {kCommentShowPath,
             [](Delegate* d, const pf::Value& r) {
                 if (d)
                     d->sinaweiboGetCommentListSuccessed(pf::member(r, "comments"), pf::integerAt(r, "total_number"));
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboGetCommentListFailed();
             }},
            {kRepostTimelinePath,
             [](Delegate* d, const pf::Value& r) {
                 if (d) d->sinaweiboGetRepostListSuccessed(pf::member(r, "reposts"), pf::integerAt(r, "total_number"));
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboGetRepostListFailed();
             }},
            {kFriendCreatePath,
             [](Delegate* d, const pf::Value&) {
                 if (d) d->sinaweiboCreatFriendSuccess();
                 post(QBSinaWeiboManager::kCreatFriendSuccessNotification);
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboCreatFriendFailed();
                 post(QBSinaWeiboManager::kCreatFriendFailedNotification);
             }},
            {kFriendDestroyPath,
             [](Delegate* d, const pf::Value&) {
                 if (d) d->sinaweiboDeleteFriendSuccess();
                 post(QBSinaWeiboManager::kDeleteFriendSuccessNotification);
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboDeleteFriendFailed();
                 post(QBSinaWeiboManager::kDeleteFriendFailedNotification);
             }},
            {kFriendShowPath,
             [](Delegate* d, const pf::Value& r) {
                 // Reads target.followed_by, passing its truth value as whether the user is a
                 // friend.
                 if (d) d->sinaweiboIsFriend(pf::boolean(pf::member(pf::member(r, "target"), "followed_by")));
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboIsFriendRequestFailed();
             }},
            {kFriendIdsPath,
             [](Delegate* d, const pf::Value& r) {
                 // The ids member goes both to the delegate and out as the notification's object.
                 const pf::Value& ids = pf::member(r, "ids");
                 if (d) d->sinaweiboGetFriendListSuccessed(ids);
                 post(QBSinaWeiboManager::kFriendListSuccessNotification, ids);
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboGetFriendListFailed();
                 post(QBSinaWeiboManager::kFriendListFailedNotification);
             }},
            {kInvitePath,
             [](Delegate* d, const pf::Value&) {
                 if (d) d->sinaweiboMessageSuccess();
             },
             [](Delegate* d) {
                 if (d) d->sinaweiboMessageFailed();
             }},
        };
    }();
    return table;
}

} // namespace

std::shared_ptr<QBSinaWeiboManager> QBSinaWeiboManager::shareSinaWeiboManager() {
    // Returns the instance registered with the current environment, not a new one.
    return pf::Environment::current().service<QBSinaWeiboManager>();
}

std::shared_ptr<QBSinaWeiboManager> QBSinaWeiboManager::create() {
    auto manager = std::make_shared<QBSinaWeiboManager>(Token{});
    // The client holds the manager only weakly as its delegate.
    manager->m_weibo = pf::WeiboClient::create(pf::Config::text("weibo.appKey"), pf::Config::text("weibo.appSecret"),
                                               "", std::weak_ptr<pf::WeiboClientDelegate>(manager));
    const pf::Value stored = WDUserManager::sinaWeiboAuthData();
    // All three keys must be present; partial stored data leaves the client with no token.
    if (pf::has(stored, "AccessTokenKey") && pf::has(stored, "ExpirationDateKey") && pf::has(stored, "UserIDKey")) {
        manager->m_weibo->setAccessToken(pf::textAt(stored, "AccessTokenKey"));
        manager->m_weibo->setUserID(pf::textAt(stored, "UserIDKey"));
        manager->m_weibo->setExpirationDate(pf::numberAt(stored, "ExpirationDateKey"));
    }
    return manager;
}

std::vector<std::string> QBSinaWeiboManager::schemes() {
    // The key is lowercased, so a configured key "AbC" yields the schemes "wbabc" and
    // "sinaweibosso.abc".
    const std::string key = pf::asciiLower(pf::Config::text("weibo.appKey"));
    if (key.empty()) return {};
    return {"wb" + key, "sinaweibosso." + key};
}

bool QBSinaWeiboManager::isOwnURL(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    const auto own = schemes();
    // A URL without a scheme never counts as the manager's.
    return !scheme.empty() && std::find(own.begin(), own.end(), scheme) != own.end();
}

// The client takes its single-sign-on returns; the "wb" form is the manager's own too.
// Without a configured key no scheme is the manager's, not even a bare "sinaweibosso.".
bool QBSinaWeiboManager::handleOpenURL(const std::string& url) {
    if (!isOwnURL(url)) return false;
    // The client's own answer is ignored: any URL with one of the schemes is reported as handled,
    // even with no client.
    if (m_weibo) (void)m_weibo->handleOpenURL(url);
    return true;
}

void QBSinaWeiboManager::login() {
    if (m_weibo) m_weibo->logIn();
}

void QBSinaWeiboManager::logout() {
    if (m_weibo) m_weibo->logOut();
    // Stored auth data and the user name are cleared even without a client.
    removeAuthData();
    WDUserManager::removeUserWeiboName();
}

bool QBSinaWeiboManager::isLogin() {
    const pf::Value stored = WDUserManager::sinaWeiboAuthData();
    // Stored data with no expiry skips this check; an expiry at or before now clears the login and
    // answers false.
    if (pf::has(stored, "ExpirationDateKey") &&
        pf::numberAt(stored, "ExpirationDateKey") <= pf::Environment::current().now()) {
        logout();
        removeAuthData();
        pf::devLog("认证过期");
        return false;
    }
    // Logged in means the client says so and a Weibo user name is stored.
    return m_weibo && m_weibo->isLoggedIn() && WDUserManager::userWeiboName().has_value();
}

void QBSinaWeiboManager::storeAuthDataWithUserID(const std::string& userID, const std::string& accessToken,
                                                 double expirationDate) {
    pf::Value auth = pf::Value::object();
    auth["AccessTokenKey"] = accessToken;
    auth["ExpirationDateKey"] = expirationDate;
    auth["UserIDKey"] = userID;
    WDUserManager::storeSinaWeiboAuthData(auth);
}

void QBSinaWeiboManager::removeAuthData() { WDUserManager::removeSinaWeiboAuthData(); }

std::string QBSinaWeiboManager::ownUserID() const { return m_weibo ? m_weibo->userID() : std::string(); }

void QBSinaWeiboManager::send(const char* path, pf::WeiboParameters parameters, const char* method) {
    if (!m_weibo) return;
    // The request reports back through a weak pointer, so it does not keep the manager alive.
    auto request = m_weibo->requestWithURL(path, std::move(parameters), method,
                                           std::weak_ptr<pf::WeiboRequestDelegate>(shared_from_this()));
    (void)request; // the client keeps it running and reports to this manager
}

void QBSinaWeiboManager::getSinaWeiboUserInfo() { send(kUserShowPath, {{"uid", ownUserID()}}, "GET"); }

void QBSinaWeiboManager::getUserWeiboListsWithUserID(const std::string& userIDs, int requestCount, int requestPage) {
    send(kTimelineBatchPath,
         {{"uids", userIDs}, {"count", std::to_string(requestCount)}, {"page", std::to_string(requestPage)}}, "GET");
}

std::string QBSinaWeiboManager::shortenedText(const std::string& text, const std::string& url) {
    const size_t linkBytes = pf::gb18030Length(url);
    // Room left for the text, for example 279 - 30 = 249 bytes for a 30-byte link. A link of 279
    // bytes or more leaves room 0, which empties the text.
    const size_t room = linkBytes >= kStatusBytes ? 0 : kStatusBytes - linkBytes;
    std::string status = text;
    while (!status.empty() && pf::gb18030Length(status) > room) dropLastCharacter(status);
    return status;
}

void QBSinaWeiboManager::shareText(const std::string& text, const std::string& url) {
    // The posted status is the trimmed text, one space, then the link.
    send(kUpdatePath, {{"status", shortenedText(text, url) + " " + url}}, "POST");
}

void QBSinaWeiboManager::shareText(const std::string& text, const std::string& url, const pf::ImagePtr& image) {
    send(kUploadPath, {{"status", shortenedText(text, url) + " " + url}, {"pic", image}}, "POST");
}

void QBSinaWeiboManager::repostWeiboWithWeiboID(const std::string& weiboID) {
    send(kRepostPath, {{"id", weiboID}}, "POST");
}

void QBSinaWeiboManager::repostWeiboWithStatus(const std::optional<std::string>& status, bool isComment,
                                               const std::string& weiboID) {
    pf::WeiboParameters parameters;
    // status and is_comment are sent only when given or true; id is always sent, last.
    if (status) parameters.emplace_back("status", *status);
    if (isComment) parameters.emplace_back("is_comment", "1");
    parameters.emplace_back("id", weiboID);
    send(kRepostPath, std::move(parameters), "POST");
}

void QBSinaWeiboManager::commentWeibo(const std::string& comment, const std::string& weiboID) {
    send(kCommentCreatePath, {{"comment", comment}, {"id", weiboID}}, "POST");
}

void QBSinaWeiboManager::messageWeibo(const std::string& text, const std::string& userID) {
    send(kInvitePath, {{"data", text}, {"uid", userID}}, "POST");
}

void QBSinaWeiboManager::getCommentListWithWeiboID(const std::string& weiboID, int count, int64_t sinceID) {
    // since_id is sent as its decimal text.
    send(kCommentShowPath, {{"id", weiboID}, {"count", std::to_string(count)}, {"since_id", std::to_string(sinceID)}},
         "GET");
}

void QBSinaWeiboManager::getRepostListWithWeiboID(const std::string& weiboID, int count, int64_t sinceID) {
    send(kRepostTimelinePath,
         {{"id", weiboID}, {"count", std::to_string(count)}, {"since_id", std::to_string(sinceID)}}, "GET");
}

void QBSinaWeiboManager::getFriendList() { send(kFriendIdsPath, {{"uid", ownUserID()}}, "GET"); }

void QBSinaWeiboManager::getIsFriendWithWeiboID(const std::string& userID) {
    send(kFriendShowPath, {{"target_id", userID}, {"source_id", ownUserID()}}, "GET");
}

void QBSinaWeiboManager::creatFriend(const std::string& userID) { send(kFriendCreatePath, {{"uid", userID}}, "POST"); }

void QBSinaWeiboManager::deleteFriend(const std::string& userID) {
    send(kFriendDestroyPath, {{"uid", userID}}, "POST");
}

void QBSinaWeiboManager::weiboDidLogIn(pf::WeiboClient& client) {
    // A missing expiry is stored as 0, which isLogin treats as past on its next check.
    storeAuthDataWithUserID(client.userID(), client.accessToken(), client.expirationDate().value_or(0));
    WDUserManager::setUserSinaWeiboID(client.userID());
    WDUserManager::setUserSinaWeiboToken(client.accessToken());
    if (auto d = m_delegate.lock()) d->sinaweiboLoginSuccess();
    pf::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
    // The user-info result reaches the users/show route and its name notifications.
    getSinaWeiboUserInfo();
}

void QBSinaWeiboManager::weiboDidLogOut(pf::WeiboClient&) {
    removeAuthData();
    if (auto d = m_delegate.lock()) d->sinaweiboLogOutSuccess();
}

void QBSinaWeiboManager::weiboLogInDidCancel(pf::WeiboClient&) {
    if (auto d = m_delegate.lock()) d->sinaweiboLoginCancel();
}

// A failed login and an invalid or expired token take the same path.
void QBSinaWeiboManager::weiboLogInDidFail(pf::WeiboClient&, const pf::WeiboError&) { loginFailed(); }

void QBSinaWeiboManager::weiboAccessTokenInvalidOrExpired(pf::WeiboClient&, const pf::WeiboError&) { loginFailed(); }

void QBSinaWeiboManager::loginFailed() {
    if (auto d = m_delegate.lock()) d->sinaweiboLoginFailed();
    pf::NotificationCenter::defaultCenter().post(kLoginFailedNotification);
}

void QBSinaWeiboManager::weiboRequestDidFinish(pf::WeiboRequest& request, const pf::Value& result) {
    // A reply carrying "error_code" counts as failure: a null result makes route run the failure
    // handler.
    route(request.url(), pf::has(result, "error_code") ? nullptr : &result, true);
}

void QBSinaWeiboManager::weiboRequestDidFail(pf::WeiboRequest* request, const pf::WeiboError&) {
    // A failure without a request has no URL to route, so it is only logged.
    if (!request) {
        pf::devLog("request.url unknow");
        return;
    }
    route(request->url(), nullptr, false);
}

void QBSinaWeiboManager::route(const std::string& url, const pf::Value* result, bool finished) {
    // The delegate may let go of the manager's last other holder while it is told.
    auto self = shared_from_this();
    // The first route whose path ends the URL handles it; the delegate may be null, and every
    // handler checks it before calling.
    for (const Route& r : routes()) {
        if (!endsWith(url, r.path)) continue;
        auto d = m_delegate.lock();
        if (result) r.succeeded(d.get(), *result);
        else r.failed(d.get());
        return;
    }
    // An unmatched URL is logged only on failure; an unmatched finished request passes silently.
    if (!finished) pf::devLog("request.url unknow");
}
