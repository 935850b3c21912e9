#include "TempHome.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace user_defaults_test {

int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(UserDefaults, ValuesSurviveReopeningTheHome) {
    TempHome home;
    const std::string blob("\x00\x01\xff bytes", 9);
    {
        auto env = home.open();
        auto& d = pf::UserDefaults::standard();
        d.setObject("LocalUserInfo", pf::Value{{"sid", "42"}, {"pkey", "k"}});
        d.setObject("fontsize", 20);
        d.setObject("hasShowLaunch", "12");
        d.setObject("showLaunchImage", false);
        d.setData("avatar", blob);
        d.setObject("MessageInfo", pf::Value::array({pf::UserDefaults::dataValue(blob)}));
        d.setObject("gone", "x");
        d.removeObjectForKey("gone");
        env->runLoop().advance(0); // written on the next turn, without synchronize()
    }
    auto env = home.open();
    auto& d = pf::UserDefaults::standard();
    EXPECT_EQ(d.objectForKey("LocalUserInfo"), (pf::Value{{"sid", "42"}, {"pkey", "k"}}));
    EXPECT_EQ(d.integerForKey("fontsize"), 20);
    EXPECT_EQ(d.integerForKey("hasShowLaunch"), 12);
    EXPECT_EQ(d.stringForKey("fontsize"), "20");
    // Absent is told from false.
    EXPECT_TRUE(d.hasKey("showLaunchImage"));
    EXPECT_FALSE(d.boolForKey("showLaunchImage"));
    EXPECT_FALSE(d.hasKey("gone"));
    EXPECT_TRUE(d.objectForKey("gone").is_null());
    EXPECT_EQ(d.dataForKey("avatar"), blob);
    EXPECT_EQ(pf::UserDefaults::bytesOf(d.objectForKey("MessageInfo")[0]), blob);
    EXPECT_FALSE(d.dataForKey("fontsize"));
    d.setObject("fontsize", nullptr);
    EXPECT_FALSE(d.hasKey("fontsize"));
    EXPECT_EQ(modeOf(d.filePath()), 0600);
    EXPECT_EQ(modeOf(home.path() + "/Library/Preferences"), 0700);
}

TEST(UserDefaults, CorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    TempHome home;
    std::string path;
    {
        auto env = home.open();
        pf::UserDefaults::standard().setObject("weiboName", "戏迷");
        ASSERT_TRUE(pf::UserDefaults::standard().synchronize());
        path = pf::UserDefaults::standard().filePath();
    }
    ASSERT_TRUE(pf::Files::writeAtomic(path, "{\"weiboName\": \"cut"));
    {
        auto env = home.open();
        auto& d = pf::UserDefaults::standard();
        EXPECT_FALSE(d.hasKey("weiboName"));
        EXPECT_EQ(pf::Files::readFile(path + ".corrupt"), "{\"weiboName\": \"cut");
        d.setObject("fontsize", 15);
        EXPECT_TRUE(d.synchronize());
    }
    auto env = home.open();
    EXPECT_EQ(pf::UserDefaults::standard().integerForKey("fontsize"), 15);
}

TEST(SecretStore, KeepsSecretsApartInAPrivateFile) {
    TempHome home;
    std::string defaultsPath;
    {
        auto env = home.open();
        auto& s = pf::SecretStore::shared();
        EXPECT_TRUE(s.set("password", "s3cret"));
        EXPECT_TRUE(s.set("QQToken", "tok"));
        EXPECT_TRUE(s.remove("QQToken"));
        EXPECT_EQ(modeOf(s.filePath()), 0600);
        pf::UserDefaults::standard().setObject("phone", "13800000000");
        pf::UserDefaults::standard().synchronize();
        defaultsPath = pf::UserDefaults::standard().filePath();
    }
    auto env = home.open();
    EXPECT_EQ(pf::SecretStore::shared().get("password"), "s3cret");
    EXPECT_FALSE(pf::SecretStore::shared().get("QQToken"));
    EXPECT_EQ(pf::Files::readFile(defaultsPath)->find("s3cret"), std::string::npos);
}

} // namespace
