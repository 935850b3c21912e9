#include "data/WDUserManager.h"

#include "data/QBParser.h"
#include "data/QBServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloadCache.h"

#include <initializer_list>
#include <map>
#include <unordered_set>
#include <utility>

namespace {

constexpr const char* kLocalUserInfo = "LocalUserInfo";
constexpr const char* kHasShowLaunch = "hasShowLaunch";
constexpr const char* kShowLaunchImage = "showLaunchImage";
constexpr const char* kIsFirstLogin = "isFirstLogin";
constexpr const char* kMessageNeedReceived = "messageNeedReceived";
constexpr const char* kMessageSoundStatus = "messageSoundStatus";
constexpr const char* kMessageInfo = "MessageInfo";
constexpr const char* kNofticationInfo = "NofticationInfo";
constexpr const char* kSinaWeiboAuthData = "SinaWeiboAuthData";
constexpr const char* kTencentQQAuthData = "TencentQQAuthData";

// Fields of stored records that live in the secret store.
constexpr std::initializer_list<const char*> kUserInfoSecrets{"password"};
constexpr std::initializer_list<const char*> kSinaWeiboSecrets{"AccessTokenKey", "refresh_token"};
constexpr std::initializer_list<const char*> kTencentQQSecrets{"QQAccessTokenKey"};

pf::UserDefaults& defaults() { return pf::UserDefaults::standard(); }

// Unwritten, a change stays in memory and goes with the store's next write.
void synchronizeDefaults(const std::string& key) {
    if (!defaults().synchronize()) pf::devLog("User defaults could not be written: " + key + " kept in memory");
}

void store(const std::string& key, const pf::Value& value) {
    defaults().setObject(key, value);
    synchronizeDefaults(key);
}

void removeKey(const std::string& key) {
    defaults().removeObjectForKey(key);
    synchronizeDefaults(key);
}

std::optional<std::string> storedText(const std::string& key) { return pf::optText(defaults().objectForKey(key)); }

void storeText(const std::string& key, const std::optional<std::string>& value) {
    if (value) store(key, *value);
    else removeKey(key);
}

// Said when a secret could not be written to the secret store; never with the value.
void reportUnwrittenSecret(const std::string& key, const char* outcome) {
    pf::devLog("Secret store could not be written: " + key + " " + outcome);
}

// Secrets the secret store could not take: kept for this run only, never written in the
// clear; the store keeps what it had, and a later write that succeeds replaces them.
struct UnwrittenSecrets {
    std::map<std::string, std::string> values;
    static std::shared_ptr<UnwrittenSecrets> create() { return std::make_shared<UnwrittenSecrets>(); }
};

std::map<std::string, std::string>& unwritten() {
    return pf::Environment::current().service<UnwrittenSecrets>()->values;
}

// Writes a secret to the secret store, or keeps it for this run when the store cannot.
void putSecret(const std::string& key, const std::string& value) {
    if (pf::SecretStore::shared().set(key, value)) {
        unwritten().erase(key);
    } else {
        reportUnwrittenSecret(key, "kept for this run");
        unwritten()[key] = value;
    }
}

void dropSecret(const std::string& key) {
    unwritten().erase(key);
    if (!pf::SecretStore::shared().remove(key)) reportUnwrittenSecret(key, "not removed");
}

std::optional<std::string> getSecret(const std::string& key) {
    if (auto it = unwritten().find(key); it != unwritten().end()) return it->second;
    return pf::SecretStore::shared().get(key);
}

// A token kept whole in the secret store under its user-defaults key.
void storeSecret(const std::string& key, const std::optional<std::string>& value) {
    if (value) putSecret(key, *value);
    else dropSecret(key);
    // A value written in the clear before the secret store stays no longer.
    if (defaults().hasKey(key)) removeKey(key);
}

// A copy in the clear only comes from before the secret store.
std::optional<std::string> secret(const std::string& key) {
    if (auto it = unwritten().find(key); it != unwritten().end()) return it->second;
    if (auto value = storedText(key)) return value;
    return pf::SecretStore::shared().get(key);
}

// A record whose secret fields go to the secret store (as JSON, so any value comes back
// exactly) and the rest to user defaults.
void storeRecord(const std::string& key, const pf::Value& record, std::initializer_list<const char*> secretFields) {
    pf::Value kept = record;
    for (const char* field : secretFields) {
        const std::string secretKey = key + "." + field;
        if (kept.is_object() && kept.contains(field)) {
            putSecret(secretKey, pf::toJSON(kept[field]));
            kept.erase(field);
        } else {
            dropSecret(secretKey);
        }
    }
    store(key, kept);
}

pf::Value loadRecord(const std::string& key, std::initializer_list<const char*> secretFields) {
    pf::Value record = defaults().objectForKey(key);
    if (!record.is_object()) return record;
    for (const char* field : secretFields) {
        if (record.contains(field)) continue; // from before the secret store
        if (auto text = getSecret(key + "." + field)) {
            if (auto value = pf::parseJSON(*text)) record[field] = std::move(*value);
        }
    }
    return record;
}

void removeRecord(const std::string& key, std::initializer_list<const char*> secretFields) {
    for (const char* field : secretFields) dropSecret(key + "." + field);
    removeKey(key);
}

pf::Value storedLoginRecord() {
    pf::Value record = defaults().objectForKey(kLocalUserInfo);
    return record.is_object() ? record : pf::Value::object();
}

bool switchValue(const char* key) { return defaults().hasKey(key) ? defaults().boolForKey(key) : true; }

std::optional<CMMessage> messageOf(const pf::Value& blob) {
    auto bytes = pf::UserDefaults::bytesOf(blob);
    if (!bytes) return std::nullopt;
    return CMMessage::unarchive(*bytes);
}

// Badge, sound and alert; without sound badge and alert. From system 8.0 through
// user-notification settings (the application delegate then registers for remote ones).
void registerRemoteNotifications(bool sound) {
    using namespace pf::UserNotificationType;
    const pf::UserNotificationTypes types = sound ? (Badge | Sound | Alert) : (Badge | Alert);
    if (pf::Environment::current().device().systemVersionNumber() >= 8.0) {
        pf::Application::shared().registerUserNotificationSettings(types);
    } else {
        pf::Application::shared().registerForRemoteNotificationTypes(types);
    }
}

void unregisterRemoteNotifications() { pf::Application::shared().unregisterForRemoteNotifications(); }

std::string today() { return pf::DateFormatter("yyyy/MM/dd").format(pf::Environment::current().now()); }

} // namespace

std::shared_ptr<WDUserManager> WDUserManager::sharedUserManager() {
    return pf::Environment::current().service<WDUserManager>();
}

std::shared_ptr<WDUserManager> WDUserManager::create() { return std::make_shared<WDUserManager>(Token{}); }

// Login record

void WDUserManager::setLocalUserInfo(const pf::Value& info) { storeRecord(kLocalUserInfo, info, kUserInfoSecrets); }

pf::Value WDUserManager::localUserInfo() {
    pf::Value record = loadRecord(kLocalUserInfo, kUserInfoSecrets);
    return record.is_object() ? record : pf::Value::object();
}

bool WDUserManager::isLogin() { return pf::has(storedLoginRecord(), "sid"); }

pf::Value WDUserManager::getUserID() { return pf::member(storedLoginRecord(), "sid"); }

std::optional<std::string> WDUserManager::getUserPkey() { return pf::optText(pf::member(storedLoginRecord(), "pkey")); }

std::optional<std::string> WDUserManager::getUserName() {
    return pf::optText(pf::member(storedLoginRecord(), "singername"));
}

std::optional<std::string> WDUserManager::getHeadpicImageGuid() {
    return pf::optText(pf::member(storedLoginRecord(), "headpicguid"));
}

// Outside accounts

void WDUserManager::setWeixinOpenID(const std::optional<std::string>& openID) { storeText("wxOpenID", openID); }
std::optional<std::string> WDUserManager::userWXOpenID() { return storedText("wxOpenID"); }
void WDUserManager::removeWeiXinOpenId() { removeKey("wxOpenID"); }
void WDUserManager::setWeixinToken(const std::optional<std::string>& token) { storeSecret("wxToken", token); }
std::optional<std::string> WDUserManager::userWXToken() { return secret("wxToken"); }
void WDUserManager::setUserWXName(const std::optional<std::string>& name) { storeText("wxName", name); }
std::optional<std::string> WDUserManager::userWXName() { return storedText("wxName"); }

void WDUserManager::setUserSinaWeiboID(const std::optional<std::string>& userID) { storeText("weiboID", userID); }
std::optional<std::string> WDUserManager::userWeiboID() { return storedText("weiboID"); }
void WDUserManager::setUserSinaWeiboToken(const std::optional<std::string>& token) { storeSecret("weiboToken", token); }
std::optional<std::string> WDUserManager::userWeiboToken() { return secret("weiboToken"); }
void WDUserManager::setUserSinaWeiboName(const std::optional<std::string>& name) { storeText("weiboName", name); }
std::optional<std::string> WDUserManager::userWeiboName() { return storedText("weiboName"); }
void WDUserManager::removeUserWeiboName() { removeKey("weiboName"); }

void WDUserManager::storeSinaWeiboAuthData(const pf::Value& authData) {
    storeRecord(kSinaWeiboAuthData, authData, kSinaWeiboSecrets);
}
pf::Value WDUserManager::sinaWeiboAuthData() { return loadRecord(kSinaWeiboAuthData, kSinaWeiboSecrets); }
void WDUserManager::removeSinaWeiboAuthData() { removeRecord(kSinaWeiboAuthData, kSinaWeiboSecrets); }

void WDUserManager::setUserTencentQQOpenID(const std::optional<std::string>& openID) { storeText("openID", openID); }
std::optional<std::string> WDUserManager::userTencentQQOpenID() { return storedText("openID"); }
void WDUserManager::setUserTencentQQToken(const std::optional<std::string>& token) { storeSecret("QQToken", token); }
std::optional<std::string> WDUserManager::userTencentQQToken() { return secret("QQToken"); }
void WDUserManager::setUserTencentQQName(const std::optional<std::string>& name) { storeText("qqName", name); }
std::optional<std::string> WDUserManager::userTencentQQName() { return storedText("qqName"); }

void WDUserManager::storeTencentQQAuthData(const pf::Value& authData) {
    storeRecord(kTencentQQAuthData, authData, kTencentQQSecrets);
}
pf::Value WDUserManager::tencentQQAuthData() { return loadRecord(kTencentQQAuthData, kTencentQQSecrets); }
void WDUserManager::removeTencentQQAuthData() { removeRecord(kTencentQQAuthData, kTencentQQSecrets); }

// Launch flags

bool WDUserManager::hasShowLaunch() {
    const int64_t version = pf::integer(pf::Value(pf::Bundle::infoValue("CFBundleVersion")));
    if (defaults().hasKey(kHasShowLaunch) && defaults().integerForKey(kHasShowLaunch) == version) return true;
    store(kHasShowLaunch, version);
    return false;
}

bool WDUserManager::showLaunchImage() { return !defaults().hasKey(kShowLaunchImage); }

void WDUserManager::setShowLaunchImageNo() { store(kShowLaunchImage, false); }

bool WDUserManager::isFirstLogin() {
    if (defaults().hasKey(kIsFirstLogin)) return false;
    store(kIsFirstLogin, kIsFirstLogin);
    return true;
}

// Notification switches

bool WDUserManager::getMessageNeedReceivedStatus() { return switchValue(kMessageNeedReceived); }
bool WDUserManager::getMessageSoundStatus() { return switchValue(kMessageSoundStatus); }

void WDUserManager::setMessageNeedReceivedStatus(bool receive) {
    if (receive) registerRemoteNotifications(getMessageSoundStatus());
    else unregisterRemoteNotifications();
    store(kMessageNeedReceived, receive);
}

void WDUserManager::setMessageSoundStatus(bool sound) {
    store(kMessageSoundStatus, sound);
    if (!getMessageNeedReceivedStatus()) return;
    unregisterRemoteNotifications();
    registerRemoteNotifications(sound);
}

// System messages

void WDUserManager::requestMessage() {
    auto request =
        pf::HttpRequest::requestWithURL(QBServer::url(QBServer::contentURL("pushinfo"), {{"method", "pushinfo"}}));
    request->setDelegate(sharedUserManager());
    request->startAsynchronous();
}

void WDUserManager::requestFinished(pf::HttpRequest& request) {
    std::optional<pf::Value> reply = pf::parseJSON(request.responseString());
    if (reply && QBServer::isSuccess(*reply)) saveMessage(pf::member(*reply, "pushinfolist"));
    pf::NotificationCenter::defaultCenter().post(kReceiveMessageSuccessNotification);
}

void WDUserManager::requestFailed(pf::HttpRequest&) {
    pf::NotificationCenter::defaultCenter().post(kReceiveMessageFailedNotification);
}

std::vector<CMMessage> WDUserManager::getMessage() {
    std::vector<CMMessage> messages;
    const pf::Value stored = defaults().objectForKey(kMessageInfo);
    for (size_t i = 0, n = pf::count(stored); i < n; ++i) {
        if (auto message = messageOf(pf::element(stored, i))) messages.push_back(std::move(*message));
    }
    return messages;
}

int WDUserManager::getNotReadMessageCount() {
    int unread = 0;
    for (const auto& message : getMessage()) unread += message.messageWasRead ? 0 : 1;
    return unread;
}

void WDUserManager::messageWasReadWithMessageID(int64_t messageID) {
    auto messages = getMessage();
    bool found = false;
    for (auto& message : messages) {
        if (message.messageID == messageID) {
            message.messageWasRead = true;
            found = true;
            break;
        }
    }
    if (!found) return;
    pf::Value archives = pf::Value::array();
    for (const auto& message : messages) archives.push_back(pf::UserDefaults::dataValue(message.archivedData()));
    store(kMessageInfo, archives);
    pf::NotificationCenter::defaultCenter().post(kMessageWasReadNotification);
}

void WDUserManager::saveMessage(const pf::Value& list) {
    std::unordered_set<int64_t> known;
    for (const auto& message : getMessage()) known.insert(message.messageID);
    pf::DateFormatter display("yyyy/MM/dd");
    pf::Value archives = pf::Value::array();
    for (size_t i = 0, n = pf::count(list); i < n; ++i) {
        const pf::Value& item = pf::element(list, i);
        if (!item.is_object()) continue;
        CMMessage message;
        message.messageID = pf::integerAt(item, "pid");
        // A pid seen before, stored or earlier in this reply, is the same message.
        if (!known.insert(message.messageID).second) continue;
        message.messageTitle = pf::textAt(item, "title");
        message.messageDescription = pf::textAt(item, "description");
        message.messageDateString = display.format(QBParser::dateFromJsonStr(pf::textAt(item, "sendtime")));
        archives.push_back(pf::UserDefaults::dataValue(message.archivedData()));
    }
    if (archives.empty()) return;
    const pf::Value stored = defaults().objectForKey(kMessageInfo);
    for (size_t i = 0, n = pf::count(stored); i < n; ++i) archives.push_back(pf::element(stored, i));
    store(kMessageInfo, archives);
}

// Other

bool WDUserManager::clearSystemImageCache() {
    if (!pf::ImageDownloadCache::current()->clearDisk()) pf::devLog("Picture cache could not be emptied entirely");
    // Later pictures, uploads and emoji records are written into the temporary directory,
    // so it is emptied, not removed.
    if (!pf::Files::removeContents(pf::Paths::tmp())) pf::devLog("Temporary directory could not be emptied entirely");
    // Answers yes whatever happened, as the settings pages expect.
    return true;
}

void WDUserManager::addNotificatonWithInfoString(const std::string& info) {
    const std::string day = today();
    pf::Value infos = defaults().objectForKey(kNofticationInfo);
    if (!infos.is_array()) {
        store(kNofticationInfo, pf::Value::array({pf::Value{{day, pf::Value::array({info})}}}));
        return;
    }
    for (auto& entry : infos) {
        if (!entry.is_object() || !entry.contains(day)) continue;
        pf::Value& strings = entry[day];
        if (!strings.is_array()) strings = pf::Value::array();
        strings.insert(strings.begin(), info);
        store(kNofticationInfo, infos);
        return;
    }
    infos.insert(infos.begin(), pf::Value{{day, pf::Value::array({info})}});
    store(kNofticationInfo, infos);
}

pf::Value WDUserManager::getNofticationInfos() {
    pf::Value infos = defaults().objectForKey(kNofticationInfo);
    return infos.is_array() ? infos : pf::Value::array();
}

void WDUserManager::removeNotificationInfoWithKey(const std::string& key, int64_t index) {
    pf::Value infos = defaults().objectForKey(kNofticationInfo);
    if (!infos.is_array()) return;
    for (auto it = infos.begin(); it != infos.end(); ++it) {
        if (!it->is_object() || !it->contains(key)) continue;
        pf::Value& strings = (*it)[key];
        const int64_t n = static_cast<int64_t>(pf::count(strings));
        // An index outside the day's list names nothing to remove.
        if (index < 0 || index >= n) return;
        if (n >= 2) strings.erase(static_cast<size_t>(index));
        else infos.erase(it);
        store(kNofticationInfo, infos);
        return;
    }
}
