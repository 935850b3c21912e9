#pragma once
// The user and settings store: the login record, the outside-account values, the launch
// flags, the two notification switches, the stored system messages and the information
// strings. Class operations over the user-defaults store: nothing is held in memory, every
// write is synchronised at once.
//
// Passwords and outside tokens are kept in the secret store, not in the user-defaults file;
// the readers here answer them as part of the same values, so callers see no difference.
// One the secret store cannot take stays in the user-defaults file, in the clear, rather
// than being lost; the next write of it that succeeds moves it to the secret store.
#include "data/CMMessage.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Posted on the default centre, no object, no user info.
inline constexpr const char* kReceiveMessageSuccessNotification = "ReceiveMessageSuccess";
inline constexpr const char* kReceiveMessageFailedNotification = "ReceiveMessageFailed";
inline constexpr const char* kMessageWasReadNotification = "MessageWasRead";

class WDUserManager final : public pf::HttpRequestDelegate, public std::enable_shared_from_this<WDUserManager> {
    struct Token {
        explicit Token() = default;
    };

public:
    // The one instance: the delegate of the system-message request.
    static std::shared_ptr<WDUserManager> sharedUserManager();
    static std::shared_ptr<WDUserManager> create();
    explicit WDUserManager(Token) {}

    // Login record "LocalUserInfo": "sid", "pkey", "isQQWeiboLogin", "phone", "password",
    // "singername", "sex", "headpicguid", "headpicUrl", "myCity". Logout stores {}.
    static void setLocalUserInfo(const pf::Value& info);
    // A copy of the stored record; an empty object when none is stored.
    static pf::Value localUserInfo();
    static bool isLogin(); // the record holds a "sid"
    // The record's "sid" as stored; null when nobody is logged in (its integer value is 0).
    static pf::Value getUserID();
    static std::optional<std::string> getUserPkey();
    static std::optional<std::string> getUserName();
    static std::optional<std::string> getHeadpicImageGuid();

    // Outside accounts. A setter given nullopt removes its key.
    static void setWeixinOpenID(const std::optional<std::string>& openID);
    static std::optional<std::string> userWXOpenID();
    static void removeWeiXinOpenId();
    static void setWeixinToken(const std::optional<std::string>& token);
    static std::optional<std::string> userWXToken();
    static void setUserWXName(const std::optional<std::string>& name);
    static std::optional<std::string> userWXName();

    static void setUserSinaWeiboID(const std::optional<std::string>& userID);
    static std::optional<std::string> userWeiboID();
    static void setUserSinaWeiboToken(const std::optional<std::string>& token);
    static std::optional<std::string> userWeiboToken();
    static void setUserSinaWeiboName(const std::optional<std::string>& name);
    static std::optional<std::string> userWeiboName();
    static void removeUserWeiboName();
    // {"AccessTokenKey", "ExpirationDateKey", "UserIDKey", "refresh_token"}.
    static void storeSinaWeiboAuthData(const pf::Value& authData);
    // The stored authorisation (null when none); the microblog manager restores a login
    // from it.
    static pf::Value sinaWeiboAuthData();
    static void removeSinaWeiboAuthData();

    static void setUserTencentQQOpenID(const std::optional<std::string>& openID);
    static std::optional<std::string> userTencentQQOpenID();
    static void setUserTencentQQToken(const std::optional<std::string>& token);
    static std::optional<std::string> userTencentQQToken();
    static void setUserTencentQQName(const std::optional<std::string>& name);
    static std::optional<std::string> userTencentQQName();
    // {"QQAccessTokenKey", "QQExpirationDateKey", "QQOpenidKey"}.
    static void storeTencentQQAuthData(const pf::Value& authData);
    static pf::Value tencentQQAuthData();
    static void removeTencentQQAuthData();

    // Launch flags. hasShowLaunch answers NO once per bundle version ("CFBundleVersion").
    static bool hasShowLaunch();
    static bool showLaunchImage();
    static void setShowLaunchImageNo();
    static bool isFirstLogin();

    // Notification switches, YES until written. Changing them registers or unregisters
    // remote notifications (badge, sound and alert; badge and alert without sound).
    static bool getMessageNeedReceivedStatus();
    static bool getMessageSoundStatus();
    static void setMessageNeedReceivedStatus(bool receive);
    static void setMessageSoundStatus(bool sound);

    // System messages, newest first, under "MessageInfo".
    static void requestMessage();
    static std::vector<CMMessage> getMessage();
    static int getNotReadMessageCount();
    static void messageWasReadWithMessageID(int64_t messageID);
    // Merges the reply items of "pushinfolist" into the store: new ones first, in reply order.
    static void saveMessage(const pf::Value& list);

    // Empties the image download cache's disk store and the temporary directory (the
    // directory itself stays). Answers YES.
    static bool clearSystemImageCache();

    // Information strings by day ("yyyy/MM/dd"), newest day and newest string first.
    static void addNotificatonWithInfoString(const std::string& info);
    static pf::Value getNofticationInfos();
    static void removeNotificationInfoWithKey(const std::string& key, int64_t index);

    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
};
