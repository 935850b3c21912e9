/*
 * Checks the user store, which keeps the login record, outside-account IDs and tokens, switches,
 * push messages and dated info strings across restarts. The tests show passwords and tokens kept
 * out of the defaults file, while other values sit in it in plain text. Each test builds a fresh
 * TestEnvironment. reloadStores swaps in new store instances, so a value read afterwards must have
 * come back from disk. Message tests send requests to a fake server and wait on the notifications
 * that Posts counts. The file helpers read raw text and permission bits to check what reached disk
 * and with what mode.
 */
#include "data/WDUserManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloadCache.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace user_manager_test {

using pf::Value;

// Gives an empty string when the file cannot be read, so a find on it then reports npos.
std::string fileText(const std::string& path) { return pf::Files::readFile(path).value_or(""); }

int fileMode(const std::string& path) {
    struct stat st {};
    // Keeps only the nine permission bits, so a result compares directly with 0600. A failed stat
    // gives -1, which matches no expected mode.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// Forgets the in-memory stores, as a restart does: the next reads come from the files.
void reloadStores(pf::Environment& env) {
    // Both services get newly created instances, which drops what the old ones held in memory.
    // Values split between the two stores must therefore each come back from their own file.
    env.setService<pf::UserDefaults>(pf::UserDefaults::create());
    env.setService<pf::SecretStore>(pf::SecretStore::create());
}

// Counts the store's notifications.
class Posts {
public:
    // Registers one observer per notification name, all under the same token. The lambdas capture
    // this, so counts land only in this object, and it must not be copied or moved once built.
    Posts() {
        for (const char* name :
             {kReceiveMessageSuccessNotification, kReceiveMessageFailedNotification, kMessageWasReadNotification}) {
            pf::NotificationCenter::defaultCenter().addObserver(
                m_token, name, [this](const pf::Notification& n) { ++m_counts[n.name]; });
        }
    }
    // Looks up without inserting, so a name never posted answers 0 and the map holds only real
    // counts.
    int operator[](const std::string& name) const {
        auto it = m_counts.find(name);
        return it == m_counts.end() ? 0 : it->second;
    }

private:
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    std::map<std::string, int> m_counts;
};

// Collects the IDs in the order getMessage returns them, so tests can check both which messages
// are stored and their order.
std::vector<int64_t> storedIDs() {
    std::vector<int64_t> ids;
    for (const auto& m : WDUserManager::getMessage()) ids.push_back(m.messageID);
    return ids;
}

TEST(UserManager, AFreshStoreAnswersItsDefaults) {
    tk::TestEnvironment env;
    // A store with nothing written reads as logged out, with an empty record and a null user ID
    // that converts to 0. It has no pkey, name or tokens, both message switches are on and the
    // launch image is shown.
    EXPECT_FALSE(WDUserManager::isLogin());
    EXPECT_EQ(WDUserManager::localUserInfo(), Value::object());
    EXPECT_TRUE(WDUserManager::getUserID().is_null());
    EXPECT_EQ(pf::integer(WDUserManager::getUserID()), 0);
    EXPECT_EQ(WDUserManager::getUserPkey(), std::nullopt);
    EXPECT_EQ(WDUserManager::getUserName(), std::nullopt);
    EXPECT_TRUE(WDUserManager::getMessageNeedReceivedStatus());
    EXPECT_TRUE(WDUserManager::getMessageSoundStatus());
    EXPECT_TRUE(WDUserManager::showLaunchImage());
    EXPECT_TRUE(WDUserManager::getMessage().empty());
    EXPECT_EQ(WDUserManager::getNotReadMessageCount(), 0);
    EXPECT_EQ(WDUserManager::getNofticationInfos(), Value::array());
    EXPECT_EQ(WDUserManager::userWXToken(), std::nullopt);
    EXPECT_EQ(WDUserManager::userTencentQQOpenID(), std::nullopt);
    EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());

    // isFirstLogin answers true only on the first call. It then marks itself by storing its own
    // key name as the value, so the second call answers false.
    EXPECT_TRUE(WDUserManager::isFirstLogin());
    EXPECT_FALSE(WDUserManager::isFirstLogin());
    EXPECT_EQ(pf::UserDefaults::standard().stringForKey("isFirstLogin"), "isFirstLogin");
}

TEST(UserManager, TheGuideShowsOncePerBundleVersion) {
    tk::TestEnvironment env;
    // hasShowLaunch answers false the first time for each app version and true afterwards. The
    // mark is stored as the version number, so it survives a reload.
    env.env().mutableConfig()["app"]["version"] = "11";
    EXPECT_FALSE(WDUserManager::hasShowLaunch());
    EXPECT_TRUE(WDUserManager::hasShowLaunch());
    reloadStores(env.env());
    EXPECT_TRUE(WDUserManager::hasShowLaunch());
    env.env().mutableConfig()["app"]["version"] = "12";
    // Raising the version to 12 makes the stored 11 stale, so the guide counts as unseen once more
    // and 12 is stored.
    EXPECT_FALSE(WDUserManager::hasShowLaunch());
    EXPECT_TRUE(WDUserManager::hasShowLaunch());
    EXPECT_EQ(pf::UserDefaults::standard().integerForKey("hasShowLaunch"), 12);

    // The launch-image switch is persisted too, so after a reload showLaunchImage answers false.
    WDUserManager::setShowLaunchImageNo();
    reloadStores(env.env());
    EXPECT_FALSE(WDUserManager::showLaunchImage());
}

TEST(UserManager, TheLoginRecordRoundTripsWithThePasswordOutOfTheDefaultsFile) {
    tk::TestEnvironment env;
    // The password holds &, =, a space and CJK characters, and it must come back byte for byte
    // after a reload.
    const std::string password = "Opera&Pass=1 密码";
    const Value record = {{"sid", 10086},
                          {"pkey", "k-7f3e"},
                          {"isQQWeiboLogin", false},
                          {"phone", "13800138000"},
                          {"password", password},
                          {"singername", "梅兰芳"},
                          {"sex", "male"},
                          {"headpicguid", "0123456789abcdef0123456789abcdef"},
                          {"headpicUrl", "http://img/x&width=150"},
                          {"myCity", "未获取"}};
    WDUserManager::setLocalUserInfo(record);
    // Reloading both stores right after the write proves the whole record, password included, is
    // rebuilt from the two files.
    reloadStores(env.env());

    EXPECT_EQ(WDUserManager::localUserInfo(), record);
    EXPECT_TRUE(WDUserManager::isLogin());
    EXPECT_EQ(WDUserManager::getUserID(), Value(10086));
    EXPECT_EQ(WDUserManager::getUserPkey(), "k-7f3e");
    EXPECT_EQ(WDUserManager::getUserName(), "梅兰芳");
    EXPECT_EQ(WDUserManager::getHeadpicImageGuid(), "0123456789abcdef0123456789abcdef");

    const std::string defaultsFile = pf::UserDefaults::standard().filePath();
    const std::string stored = fileText(defaultsFile);
    // The phone number is plain data and sits in the defaults file. The password must appear
    // neither in that file's text nor as a key of the stored LocalUserInfo object.
    EXPECT_NE(stored.find("13800138000"), std::string::npos);
    EXPECT_EQ(stored.find("Opera&Pass"), std::string::npos);
    EXPECT_FALSE(pf::has(pf::UserDefaults::standard().objectForKey("LocalUserInfo"), "password"));
    // Both backing files must be readable and writable by their owner only.
    EXPECT_EQ(fileMode(defaultsFile), 0600);
    EXPECT_EQ(fileMode(pf::SecretStore::shared().filePath()), 0600);

    // A caller changes a copy and stores it back.
    Value changed = WDUserManager::localUserInfo();
    changed["singername"] = "程砚秋";
    WDUserManager::setLocalUserInfo(changed);
    // The copy still carries the password, so storing it back keeps the secret alongside the
    // changed name.
    EXPECT_EQ(WDUserManager::localUserInfo()["password"], password);

    // Logout stores an empty record; the password goes with it.
    WDUserManager::setLocalUserInfo(Value::object());
    reloadStores(env.env());
    EXPECT_FALSE(WDUserManager::isLogin());
    EXPECT_EQ(WDUserManager::localUserInfo(), Value::object());
    // After the empty record is stored, the secret store's file no longer holds the old password
    // text.
    EXPECT_EQ(fileText(pf::SecretStore::shared().filePath()).find("Opera&Pass"), std::string::npos);

    // An outside-account login: a sid without a pkey still counts.
    WDUserManager::setLocalUserInfo({{"sid", "77"}, {"isQQWeiboLogin", true}});
    EXPECT_TRUE(WDUserManager::isLogin());
    EXPECT_EQ(WDUserManager::getUserPkey(), std::nullopt);
    // Here the sid is the string 77, and integer still reads it as the number 77.
    EXPECT_EQ(pf::integer(WDUserManager::getUserID()), 77);
}

TEST(UserManager, OutsideAccountTokensStayOutOfTheDefaultsFile) {
    tk::TestEnvironment env;
    // Every token and access value in this test contains the word secret, so one search of the
    // defaults file catches any leak. IDs and display names are expected in that file in plain
    // text.
    WDUserManager::setWeixinOpenID("wx-open-1");
    WDUserManager::setWeixinToken("WXTOKEN-secret");
    WDUserManager::setUserWXName("微信用户");
    WDUserManager::setUserSinaWeiboID("5501");
    WDUserManager::setUserSinaWeiboToken("WEIBOTOKEN-secret");
    WDUserManager::setUserSinaWeiboName("微博用户");
    WDUserManager::setUserTencentQQOpenID("qq-open-1");
    WDUserManager::setUserTencentQQToken("QQTOKEN-secret");
    WDUserManager::setUserTencentQQName("QQ用户");
    // The Sina Weibo expiry is fractional and the Tencent QQ expiry is whole. Both records must
    // compare equal after the reload.
    const Value weibo = {{"AccessTokenKey", "SINA-ACCESS-secret"},
                         {"ExpirationDateKey", 1797242400.5},
                         {"UserIDKey", "5501"},
                         {"refresh_token", "SINA-REFRESH-secret"}};
    const Value qq = {
        {"QQAccessTokenKey", "QQ-ACCESS-secret"}, {"QQExpirationDateKey", 1797242400}, {"QQOpenidKey", "qq-open-1"}};
    WDUserManager::storeSinaWeiboAuthData(weibo);
    WDUserManager::storeTencentQQAuthData(qq);
    reloadStores(env.env());

    EXPECT_EQ(WDUserManager::userWXOpenID(), "wx-open-1");
    EXPECT_EQ(WDUserManager::userWXToken(), "WXTOKEN-secret");
    EXPECT_EQ(WDUserManager::userWXName(), "微信用户");
    EXPECT_EQ(WDUserManager::userWeiboID(), "5501");
    EXPECT_EQ(WDUserManager::userWeiboToken(), "WEIBOTOKEN-secret");
    EXPECT_EQ(WDUserManager::userWeiboName(), "微博用户");
    EXPECT_EQ(WDUserManager::userTencentQQOpenID(), "qq-open-1");
    EXPECT_EQ(WDUserManager::userTencentQQToken(), "QQTOKEN-secret");
    EXPECT_EQ(WDUserManager::userTencentQQName(), "QQ用户");
    EXPECT_EQ(WDUserManager::sinaWeiboAuthData(), weibo);
    EXPECT_EQ(WDUserManager::tencentQQAuthData(), qq);

    const std::string stored = fileText(pf::UserDefaults::standard().filePath());
    EXPECT_NE(stored.find("wx-open-1"), std::string::npos);
    // The expiry key name is found in the defaults file, so part of the Sina Weibo auth data is
    // kept there. The access and refresh values are not.
    EXPECT_NE(stored.find("ExpirationDateKey"), std::string::npos);
    EXPECT_EQ(stored.find("secret"), std::string::npos) << stored;

    // Removers and nil setters drop only their own keys.
    WDUserManager::removeWeiXinOpenId();
    WDUserManager::setWeixinToken(std::nullopt);
    WDUserManager::removeUserWeiboName();
    WDUserManager::removeSinaWeiboAuthData();
    WDUserManager::removeTencentQQAuthData();
    reloadStores(env.env());
    EXPECT_EQ(WDUserManager::userWXOpenID(), std::nullopt);
    EXPECT_EQ(WDUserManager::userWXToken(), std::nullopt);
    // Each remover and nullopt setter clears only its own key. The Weixin name survives the
    // removal of its open ID and token, and the Weibo and QQ tokens survive the removal of their
    // auth data.
    EXPECT_EQ(WDUserManager::userWXName(), "微信用户");
    EXPECT_EQ(WDUserManager::userWeiboName(), std::nullopt);
    EXPECT_EQ(WDUserManager::userWeiboToken(), "WEIBOTOKEN-secret");
    EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());
    EXPECT_TRUE(WDUserManager::tencentQQAuthData().is_null());
    EXPECT_EQ(WDUserManager::userTencentQQToken(), "QQTOKEN-secret");
    WDUserManager::setWeixinOpenID("wx-open-2");
    WDUserManager::setWeixinOpenID(std::nullopt);
    // Passing nullopt after a set removes the wxOpenID key outright; no null value is left stored.
    EXPECT_FALSE(pf::UserDefaults::standard().hasKey("wxOpenID"));
    // Removing the auth data also clears the access values from the secret store's file, not only
    // from memory.
    const std::string secrets = fileText(pf::SecretStore::shared().filePath());
    EXPECT_EQ(secrets.find("SINA-ACCESS"), std::string::npos);
    EXPECT_EQ(secrets.find("QQ-ACCESS"), std::string::npos);
}

TEST(UserManager, ASecretTheStoreCannotTakeIsKeptForTheRunAndNeverWrittenInTheClear) {
    tk::TestEnvironment env;
    const std::string secrets = pf::SecretStore::shared().filePath();
    WDUserManager::setUserTencentQQToken("QQ-OLD");
    // A folder in the way of the rename that ends every write of the secret store.
    std::filesystem::remove(secrets);
    // The path becomes a non-empty directory, so renaming a file onto it fails and every
    // secret-store write fails with it.
    std::filesystem::create_directories(secrets + "/inside");

    const Value record = {{"sid", 10086}, {"pkey", "k"}, {"password", "Opera&Pass"}};
    const Value weibo = {{"AccessTokenKey", "SINA-ACCESS"}, {"UserIDKey", "5501"}};
    WDUserManager::setLocalUserInfo(record);
    WDUserManager::setWeixinToken("WX-NEW");
    WDUserManager::setUserTencentQQToken("QQ-NEW");
    WDUserManager::storeSinaWeiboAuthData(weibo);
    // Every secret set while the store fails must still read back for the rest of this run.
    auto expectAllKept = [&] {
        EXPECT_EQ(WDUserManager::localUserInfo(), record);
        EXPECT_EQ(WDUserManager::userWXToken(), "WX-NEW");
        EXPECT_EQ(WDUserManager::userTencentQQToken(), "QQ-NEW");
        EXPECT_EQ(WDUserManager::sinaWeiboAuthData(), weibo);
    };
    expectAllKept();
    auto expectNoneInTheClear = [&] {
        const std::string stored = fileText(pf::UserDefaults::standard().filePath());
        // QQ- matches both QQ-OLD and QQ-NEW, so neither may end up in the defaults file while the
        // secret store fails.
        for (const char* secret : {"Opera&Pass", "WX-NEW", "QQ-", "SINA-ACCESS"}) {
            EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
        }
    };
    expectNoneInTheClear();

    // Once the secret store takes them again, they outlive the run.
    std::filesystem::remove_all(secrets);
    // Each value is read and written back, so every setter tries the secret store again now that
    // the folder is gone.
    WDUserManager::setLocalUserInfo(WDUserManager::localUserInfo());
    WDUserManager::setWeixinToken(WDUserManager::userWXToken());
    WDUserManager::setUserTencentQQToken(WDUserManager::userTencentQQToken());
    WDUserManager::storeSinaWeiboAuthData(WDUserManager::sinaWeiboAuthData());
    // After the reload the values can only come from disk, which proves they were written this
    // time.
    reloadStores(env.env());
    expectAllKept();
    expectNoneInTheClear();
}

TEST(UserManager, NotificationSwitchesRegisterWithTheRightTypes) {
    constexpr pf::UserNotificationTypes kWithSound = 7, kWithoutSound = 5;
    // Runs the same sequence on systems 7.1 and 8.0. On 8.0 the types go through settings
    // requests; on 7.1 they go straight to remote registration.
    for (const char* system : {"7.1", "8.0"}) {
        SCOPED_TRACE(system);
        tk::TestEnvironment env;
        env.env().device().systemVersion = system;
        const bool settings = std::string(system) == "8.0";
        pf::Application& app = pf::Application::shared();
        // What reached the system: the types of every registration, and unregistrations.
        auto registrations = [&] {
            // On 7.1 only a count and the latest types are recorded, so the vector repeats the
            // latest types count times. Only its size and back are meaningful.
            return settings ? app.userNotificationSettingsRequests()
                            : std::vector<pf::UserNotificationTypes>(app.remoteRegistrationCount(),
                                                                     app.remoteNotificationTypes());
        };

        // Sound off while receiving: unregister, then register without sound.
        WDUserManager::setMessageSoundStatus(false);
        EXPECT_EQ(app.remoteUnregistrationCount(), 1);
        EXPECT_EQ(registrations().size(), 1u);
        EXPECT_EQ(registrations().back(), kWithoutSound);
        EXPECT_FALSE(WDUserManager::getMessageSoundStatus());

        WDUserManager::setMessageNeedReceivedStatus(false);
        // Turning receiving off unregisters again, taking the count from 1 to 2.
        EXPECT_EQ(app.remoteUnregistrationCount(), 2);
        EXPECT_FALSE(WDUserManager::getMessageNeedReceivedStatus());

        // Receiving off: the sound switch is only stored.
        WDUserManager::setMessageSoundStatus(true);
        EXPECT_EQ(app.remoteUnregistrationCount(), 2);
        EXPECT_EQ(registrations().size(), 1u);
        EXPECT_TRUE(WDUserManager::getMessageSoundStatus());

        WDUserManager::setMessageNeedReceivedStatus(true);
        // Turning receiving back on registers once more, with sound, because the sound switch
        // stored while receiving was off is now true.
        EXPECT_EQ(registrations().size(), 2u);
        EXPECT_EQ(registrations().back(), kWithSound);
        EXPECT_EQ(app.remoteUnregistrationCount(), 2);
        EXPECT_TRUE(WDUserManager::getMessageNeedReceivedStatus());
        if (settings) {
            EXPECT_EQ(app.remoteRegistrationCount(), 0); // the application delegate registers once answered
        }
        // Both switches were persisted as true.
        reloadStores(env.env());
        EXPECT_TRUE(WDUserManager::getMessageNeedReceivedStatus());
        EXPECT_TRUE(WDUserManager::getMessageSoundStatus());
    }
}

// Builds one push entry whose sendtime uses the /Date(milliseconds)/ form.
Value pushItem(Value pid, const std::string& title) {
    return {{"pid", pid}, {"title", title}, {"description", "说明 " + title}, {"sendtime", "/Date(1420070400000)/"}};
}

class UserManagerMessages : public ::testing::Test {
protected:
    // Message dates are formatted in the default time zone, so it is pinned for the expected date
    // strings.
    void SetUp() override { pf::TimeZone::setDefault("GMT+08:00"); }

    // Serves one pushinfo reply and waits for the store's answer.
    void fetch(tk::Reply reply) {
        server.route("/mivost/pushinfo", "pushinfo", std::move(reply));
        // Summing both outcomes before the request lets the wait end on either notification. A
        // failed ASSERT in this helper returns only from fetch, not from the test.
        const int before = posts[kReceiveMessageSuccessNotification] + posts[kReceiveMessageFailedNotification];
        WDUserManager::requestMessage();
        ASSERT_TRUE(env.runUntil([&] {
            return posts[kReceiveMessageSuccessNotification] + posts[kReceiveMessageFailedNotification] > before;
        }));
    }

    // server is declared before env because env is built from server.host(), and members are
    // initialised in declaration order.
    tk::FakeServer server;
    tk::TestEnvironment env{tk::serving(server.host())};
    Posts posts;
};

TEST_F(UserManagerMessages, NewMessagesComeFirstAndKnownOnesAreSkipped) {
    // The first reply gives the result code as the string 1000. The second gives it as the number
    // 1000, and it is accepted too.
    fetch(tk::Reply::json({{"result", "1000"}, {"pushinfolist", {pushItem(8, "八")}}}));
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/mivost/pushinfo?method=pushinfo");
    EXPECT_EQ(storedIDs(), (std::vector<int64_t>{8}));

    WDUserManager::messageWasReadWithMessageID(8);
    // The second reply holds the new IDs 7 and 9, the known 8 given as a string, a repeat of 7,
    // and two non-objects. The known entry, the repeat and the non-objects are all skipped.
    fetch(tk::Reply::json(
        {{"result", 1000},
         {"pushinfolist",
          {pushItem(7, "七"), pushItem("8", "又八"), pushItem(9, "九"), pushItem(7, "七again"), "junk", nullptr}}}));
    EXPECT_EQ(posts[kReceiveMessageSuccessNotification], 2);
    // New entries come first in reply order and the earlier list follows, giving 7, 9, 8. Entry 8
    // keeps its first title and its read mark.
    EXPECT_EQ(storedIDs(), (std::vector<int64_t>{7, 9, 8}));
    const auto messages = WDUserManager::getMessage();
    EXPECT_EQ(messages[0].messageTitle, "七");
    EXPECT_EQ(messages[0].messageDescription, "说明 七");
    // 1420070400000 ms is 2015-01-01 00:00 UTC, which is 08:00 in GMT+08:00, so the date reads
    // 2015/01/01.
    EXPECT_EQ(messages[0].messageDateString, "2015/01/01");
    EXPECT_FALSE(messages[0].messageWasRead);
    EXPECT_EQ(messages[2].messageTitle, "八");
    EXPECT_TRUE(messages[2].messageWasRead);
    // Only 7 and 9 are unread.
    EXPECT_EQ(WDUserManager::getNotReadMessageCount(), 2);
}

TEST_F(UserManagerMessages, SixtyFourBitIdsStayExact) {
    // Raw text keeps the digits exact. The IDs are 2^53+1, which a double would round to 2^53; the
    // int64 maximum given as a string; and a negative value below -2^62.
    fetch(
        tk::Reply::jsonText(R"({"result":"1000","pushinfolist":[{"pid":9007199254740993,"title":"a"},)"
                            R"({"pid":"9223372036854775807","title":"b"},{"pid":-4611686018427387905,"title":"c"}]})"));
    // The reload sends the IDs through the defaults file and back before they are compared.
    reloadStores(env.env());
    EXPECT_EQ(storedIDs(), (std::vector<int64_t>{9007199254740993LL, 9223372036854775807LL, -4611686018427387905LL}));
    // 2^53 differs from the stored 2^53+1 by one, so it matches nothing and posts nothing. A
    // compare through doubles would have marked message 0.
    WDUserManager::messageWasReadWithMessageID(9007199254740992LL);
    EXPECT_EQ(posts[kMessageWasReadNotification], 0);
    WDUserManager::messageWasReadWithMessageID(9007199254740993LL);
    EXPECT_EQ(posts[kMessageWasReadNotification], 1);
    EXPECT_TRUE(WDUserManager::getMessage()[0].messageWasRead);
    EXPECT_FALSE(WDUserManager::getMessage()[1].messageWasRead);
}

TEST_F(UserManagerMessages, AnyReplyPostsSuccessAndOnlyResult1000ChangesTheStore) {
    fetch(tk::Reply::json({{"result", "1000"}, {"pushinfolist", {pushItem(1, "一")}}}));
    const Value before = pf::UserDefaults::standard().objectForKey("MessageInfo");
    // Each of these replies still posts success, giving 5 with the first fetch, and leaves
    // MessageInfo untouched. They are a non-1000 result, an HTML 500, a list that is not an array,
    // and a top-level array.
    const std::vector<tk::Reply> replies{
        tk::Reply::json({{"result", "1010"}, {"pushinfolist", {pushItem(2, "二")}}}),
        tk::Reply::text("<html>busy</html>", 500),
        tk::Reply::json({{"result", "1000"}, {"pushinfolist", "none"}}),
        tk::Reply::json(Value::array({1, 2})),
    };
    for (const auto& reply : replies) fetch(reply);
    EXPECT_EQ(posts[kReceiveMessageSuccessNotification], 5);
    EXPECT_EQ(posts[kReceiveMessageFailedNotification], 0);
    EXPECT_EQ(pf::UserDefaults::standard().objectForKey("MessageInfo"), before);
}

TEST_F(UserManagerMessages, ARefusedConnectionPostsFailed) {
    fetch(tk::Reply::json({{"result", "1000"}, {"pushinfolist", {pushItem(1, "一")}}}));
    // With the server stopped the connection is refused, so the failure notification is posted.
    // The list from the earlier fetch stays as it was.
    server.stop();
    const int before = posts[kReceiveMessageFailedNotification];
    WDUserManager::requestMessage();
    ASSERT_TRUE(env.runUntil([&] { return posts[kReceiveMessageFailedNotification] > before; }));
    EXPECT_EQ(posts[kReceiveMessageSuccessNotification], 1);
    EXPECT_EQ(storedIDs(), (std::vector<int64_t>{1}));
}

TEST_F(UserManagerMessages, MarkingAnUnknownIdWritesAndPostsNothing) {
    fetch(tk::Reply::json({{"result", "1000"}, {"pushinfolist", {pushItem(3, "三"), pushItem(4, "四")}}}));
    // ID 5 is not stored, so nothing is posted and the unread count stays 2.
    WDUserManager::messageWasReadWithMessageID(5);
    EXPECT_EQ(posts[kMessageWasReadNotification], 0);
    EXPECT_EQ(WDUserManager::getNotReadMessageCount(), 2);
    WDUserManager::messageWasReadWithMessageID(4);
    EXPECT_EQ(posts[kMessageWasReadNotification], 1);
    // After the reload, the read mark on 4 is still there and the stored order 3, 4 is kept.
    reloadStores(env.env());
    EXPECT_EQ(WDUserManager::getNotReadMessageCount(), 1);
    EXPECT_FALSE(WDUserManager::getMessage()[0].messageWasRead);
    EXPECT_TRUE(WDUserManager::getMessage()[1].messageWasRead);
}

TEST(UserManager, ClearingThePictureCachesEmptiesTheTemporaryDirectory) {
    tk::TestEnvironment env;
    // Fills tmp with a plain file, a plist and a nested directory, and puts one entry in the image
    // download cache.
    const std::string tmp = pf::Paths::tmp();
    ASSERT_TRUE(pf::Files::writeAtomic(pf::Paths::join(tmp, "0f3a640"), std::string(600, 'x')));
    ASSERT_TRUE(pf::Files::writeAtomic(pf::Paths::join(tmp, "emojiRecords.plist"), "<plist/>"));
    ASSERT_TRUE(pf::Files::writeAtomic(pf::Paths::join(pf::Paths::join(tmp, "sub"), "f"), "y"));
    auto cache = pf::ImageDownloadCache::current();
    ASSERT_TRUE(cache->store("http://127.0.0.1:1/p.jpg", std::string(700, 'p')));
    ASSERT_GT(cache->diskSize(), 0u);

    // Clearing removes every entry of tmp, nested ones included, and empties the cache's disk
    // content, but tmp itself stays.
    EXPECT_TRUE(WDUserManager::clearSystemImageCache());
    EXPECT_TRUE(pf::Files::isDirectory(tmp));
    EXPECT_TRUE(pf::Files::directoryEntrySizes(tmp).empty());
    EXPECT_EQ(cache->diskSize(), 0u);
    // Later pictures and uploads still have a place to go.
    EXPECT_TRUE(pf::Files::writeAtomic(pf::Paths::join(tmp, "upload.jpg"), "z"));
    // A second clear, with one new file present, still reports success.
    EXPECT_TRUE(WDUserManager::clearSystemImageCache());
}

TEST(UserManager, InformationStringsAreGroupedByDayNewestFirst) {
    tk::TestEnvironment env;
    pf::TimeZone::setDefault("UTC");
    // The environment's clock must be a VirtualClock here; dynamic_cast to a reference throws if
    // it is not.
    auto& clock = dynamic_cast<pf::VirtualClock&>(env.env().clock());
    clock.set(1420113600); // 2015-01-01 12:00 UTC
    WDUserManager::addNotificatonWithInfoString("a");
    WDUserManager::addNotificatonWithInfoString("b");
    // One day later: 2015-01-02 12:00 UTC.
    clock.set(1420113600 + 86400);
    WDUserManager::addNotificatonWithInfoString("c");
    reloadStores(env.env());
    // Days are ordered newest first, and each day lists its strings newest first, so the first day
    // reads b, a.
    const Value expected = Value::array({{{"2015/01/02", {"c"}}}, {{"2015/01/01", {"b", "a"}}}});
    EXPECT_EQ(WDUserManager::getNofticationInfos(), expected);

    // An index outside the day's list changes nothing.
    for (int64_t index : {-1, 2, 99}) WDUserManager::removeNotificationInfoWithKey("2015/01/01", index);
    WDUserManager::removeNotificationInfoWithKey("2014/12/31", 0);
    EXPECT_EQ(WDUserManager::getNofticationInfos(), expected);

    // Index 0 is the day's newest string, b. Removing the last one, a, drops the whole 2015/01/01
    // entry.
    WDUserManager::removeNotificationInfoWithKey("2015/01/01", 0);
    EXPECT_EQ(WDUserManager::getNofticationInfos(), Value::array({{{"2015/01/02", {"c"}}}, {{"2015/01/01", {"a"}}}}));
    WDUserManager::removeNotificationInfoWithKey("2015/01/01", 0);
    EXPECT_EQ(WDUserManager::getNofticationInfos(), Value::array({{{"2015/01/02", {"c"}}}}));
}

TEST(UserManager, OddStoredShapesReadAsDefaults) {
    tk::TestEnvironment env;
    auto& defaults = pf::UserDefaults::standard();
    // Each key holds a shape the reader does not expect: a string for the record, a message list
    // of non-messages, and an object where an array belongs.
    defaults.setObject("LocalUserInfo", "not a record");
    defaults.setObject("MessageInfo", Value::array({1, "x", {{"$data", "!!"}}, {{"$data", "aGVsbG8="}}}));
    defaults.setObject("NofticationInfo", {{"k", 1}});
    // The string NO reads as false for the sound switch.
    defaults.setObject("messageSoundStatus", "NO");
    EXPECT_FALSE(WDUserManager::isLogin());
    EXPECT_EQ(WDUserManager::localUserInfo(), Value::object());
    EXPECT_TRUE(WDUserManager::getMessage().empty());
    EXPECT_EQ(WDUserManager::getNofticationInfos(), Value::array());
    EXPECT_FALSE(WDUserManager::getMessageSoundStatus());
    // Writes over the odd shapes replace them instead of failing.
    WDUserManager::saveMessage(Value::array({pushItem(1, "一")}));
    EXPECT_EQ(storedIDs(), (std::vector<int64_t>{1}));
    WDUserManager::addNotificatonWithInfoString("x");
    EXPECT_EQ(pf::count(WDUserManager::getNofticationInfos()), 1u);
}

} // namespace user_manager_test
