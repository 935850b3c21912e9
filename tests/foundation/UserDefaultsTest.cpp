/*
 * Tests the persistent key-value stores against a TempHome. Each test opens one or more
 * environments over the same folder, changes pf::UserDefaults::standard() or
 * pf::SecretStore::shared(), then checks the JSON on disk and what a later environment reads.
 * Damage is staged by writing truncated JSON or by putting a folder where a store file belongs.
 * Defaults are expected on disk after the next run-loop turn, after synchronize() and when the
 * environment is destroyed. Each secret-store call is expected to report at once whether its write
 * succeeded.
 */
#include "TempHome.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace user_defaults_test {

// Returns only the permission bits (for example 0600), or -1 when stat fails.
int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(UserDefaults, ValuesSurviveReopeningTheHome) {
    TempHome home;
    // The nine bytes include a NUL and 0xFF, so the store has to keep binary data and cannot treat
    // it as text.
    const std::string blob("\x00\x01\xff bytes", 9);
    {
        auto env = home.open();
        auto& d = pf::UserDefaults::standard();
        d.setObject("LocalUserInfo", pf::Value{{"sid", "42"}, {"pkey", "k"}});
        d.setObject("fontsize", 20);
        d.setObject("hasShowLaunch", "12");
        d.setObject("showLaunchImage", false);
        d.setData("avatar", blob);
        // Data can also sit nested inside an ordinary value once wrapped by dataValue, and bytesOf
        // unwraps it after reloading.
        d.setObject("MessageInfo", pf::Value::array({pf::UserDefaults::dataValue(blob)}));
        d.setObject("gone", "x");
        d.removeObjectForKey("gone");
        env->runLoop().advance(0); // written on the next turn, without synchronize()
    }
    auto env = home.open();
    auto& d = pf::UserDefaults::standard();
    EXPECT_EQ(d.objectForKey("LocalUserInfo"), (pf::Value{{"sid", "42"}, {"pkey", "k"}}));
    EXPECT_EQ(d.integerForKey("fontsize"), 20);
    // Values convert between types: the string "12" reads as the integer 12, and the integer 20
    // reads as the string "20".
    EXPECT_EQ(d.integerForKey("hasShowLaunch"), 12);
    EXPECT_EQ(d.stringForKey("fontsize"), "20");
    // Absent is told from false.
    EXPECT_TRUE(d.hasKey("showLaunchImage"));
    EXPECT_FALSE(d.boolForKey("showLaunchImage"));
    EXPECT_FALSE(d.hasKey("gone"));
    EXPECT_TRUE(d.objectForKey("gone").is_null());
    EXPECT_EQ(d.dataForKey("avatar"), blob);
    EXPECT_EQ(pf::UserDefaults::bytesOf(d.objectForKey("MessageInfo")[0]), blob);
    // A plain number is not data, so dataForKey returns nothing for it.
    EXPECT_FALSE(d.dataForKey("fontsize"));
    // Setting null removes the key; it does not store a null.
    d.setObject("fontsize", nullptr);
    EXPECT_FALSE(d.hasKey("fontsize"));
    // The store file is private to the owner (0600) and the folder holding it is 0700.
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
    // Truncated JSON replaces the file that the first environment synchronized.
    ASSERT_TRUE(pf::Files::writeAtomic(path, "{\"weiboName\": \"cut"));
    {
        auto env = home.open();
        auto& d = pf::UserDefaults::standard();
        EXPECT_FALSE(d.hasKey("weiboName"));
        // The unparsable file is renamed aside with its bytes unchanged, so the next write cannot
        // overwrite them.
        EXPECT_EQ(pf::Files::readFile(path + ".corrupt"), "{\"weiboName\": \"cut");
        d.setObject("fontsize", 15);
        // After that, the store writes a fresh file at the usual path, which the final environment
        // reads.
        EXPECT_TRUE(d.synchronize());
    }
    auto env = home.open();
    EXPECT_EQ(pf::UserDefaults::standard().integerForKey("fontsize"), 15);
}

// True when any line in the shared log contains part.
bool logged(const std::string& part) {
    const auto& lines = pf::Log::shared().lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// A folder in the place of a store file: it does not read, for root too.
void putFolderAt(const std::string& path) {
    // Removing first is needed because create_directories would throw if a regular file already
    // stood at path.
    std::filesystem::remove_all(path);
    // The child entry makes the folder non-empty, and tests later check that it is still there.
    std::filesystem::create_directories(path + "/inside");
}

TEST(UserDefaults, AFileThatCannotBeReadIsKeptAndReadAgainLater) {
    TempHome home;
    std::string path;
    {
        auto env = home.open();
        path = pf::UserDefaults::standard().filePath();
    }
    putFolderAt(path);
    auto env = home.open();
    auto& d = pf::UserDefaults::standard();
    // Unlike a parse failure, a read failure leaves the folder where it is and creates no .corrupt
    // file.
    EXPECT_TRUE(logged("User defaults could not be read"));
    EXPECT_FALSE(d.hasKey("weiboName"));
    d.setObject("fontsize", 15);
    d.setObject("gone", 1);
    d.removeObjectForKey("gone");
    d.removeObjectForKey("old");
    // Changes stay in memory while the file cannot be read; synchronize() reports false and the
    // folder survives the next turn.
    EXPECT_FALSE(d.synchronize());
    env->runLoop().advance(0);
    EXPECT_TRUE(pf::Files::isDirectory(path + "/inside"));
    EXPECT_FALSE(pf::Files::exists(path + ".corrupt"));

    // Readable again: what it holds comes back, under what was changed meanwhile.
    std::filesystem::remove_all(path);
    // Once the file is readable again, its contents are loaded under the pending changes. fontsize
    // stays 15 instead of the file's 12, and gone and old stay removed even though the file has
    // them.
    ASSERT_TRUE(pf::Files::writeAtomic(path, R"({"weiboName":"戏迷","fontsize":12,"gone":2,"old":3})"));
    EXPECT_EQ(d.stringForKey("weiboName"), "戏迷");
    EXPECT_EQ(d.integerForKey("fontsize"), 15);
    EXPECT_FALSE(d.hasKey("gone"));
    EXPECT_FALSE(d.hasKey("old"));
    EXPECT_TRUE(d.synchronize());
    // The merged state is then written, and neither removed key appears in it.
    EXPECT_EQ(pf::parseJSON(*pf::Files::readFile(path)), (pf::Value{{"weiboName", "戏迷"}, {"fontsize", 15}}));
}

TEST(UserDefaults, ChangesAreOnDiskWhenTheTurnEndsAndWhenTheAppEnds) {
    TempHome home;
    std::string path;
    {
        auto env = home.open();
        auto& d = pf::UserDefaults::standard();
        path = d.filePath();
        d.setObject("fontsize", 15);
        d.setObject("weiboName", "戏迷");
        // Two sets in one turn leave only the last value on disk.
        d.setObject("weiboName", "票友");
        env->runLoop().advance(0);
        EXPECT_EQ(pf::parseJSON(*pf::Files::readFile(path)), (pf::Value{{"fontsize", 15}, {"weiboName", "票友"}}));

        // Synchronized, then changed again in the same turn: both reach the disk, in order.
        d.setObject("fontsize", 18);
        ASSERT_TRUE(d.synchronize());
        // synchronize() writes at once, without waiting for the turn to end.
        EXPECT_EQ(pf::integerAt(*pf::parseJSON(*pf::Files::readFile(path)), "fontsize"), 18);
        d.removeObjectForKey("weiboName");
        d.setObject("hasShowLaunch", 1);
        env->runLoop().advance(0);
        EXPECT_EQ(pf::parseJSON(*pf::Files::readFile(path)), (pf::Value{{"fontsize", 18}, {"hasShowLaunch", 1}}));
        d.setObject("fontsize", 20); // the environment ends before the turn does
    }
    // Destroying the environment wrote the final change that no turn had flushed.
    EXPECT_EQ(pf::parseJSON(*pf::Files::readFile(path)), (pf::Value{{"fontsize", 20}, {"hasShowLaunch", 1}}));
}

TEST(UserDefaults, ChangesEveryTurnKeepOneWriteUnderWayAndTheLastStateReachesTheDisk) {
    TempHome home;
    std::string path;
    {
        // The second argument turns off the virtual clock in the options passed to the
        // environment.
        auto env = home.open(pf::Value::object(), false);
        auto& loop = env->runLoop();
        auto& d = pf::UserDefaults::standard();
        path = d.filePath();
        // Far more turns than durable writes fit in while they run.
        constexpr int kTurns = 2000;
        size_t mostUnderWay = 0;
        for (int turn = 1; turn <= kTurns; ++turn) {
            d.setObject("turn", turn);
            loop.runOnce(0);
            // Sampled after every turn; the test requires that at most one write is ever in
            // flight.
            mostUnderWay = std::max(mostUnderWay, loop.workInFlight());
            if (turn == kTurns / 2) {
                ASSERT_TRUE(d.synchronize());
                // A synchronize in mid-run writes the current turn's value, 1000 here.
                EXPECT_EQ(pf::integerAt(*pf::parseJSON(*pf::Files::readFile(path)), "turn"), turn);
            }
        }
        EXPECT_LE(mostUnderWay, 1u);
        d.setObject("last", true); // the environment ends before the turn does
    }
    // The final state holds both the last turn (2000) and the change made just before destruction.
    EXPECT_EQ(pf::parseJSON(*pf::Files::readFile(path)), (pf::Value{{"turn", 2000}, {"last", true}}));
}

TEST(UserDefaults, AWriteThatFailsAfterTheTurnIsLoggedAndItsChangesGoWithTheNext) {
    TempHome home;
    auto env = home.open();
    auto& d = pf::UserDefaults::standard();
    const std::string path = d.filePath();
    d.setObject("fontsize", 15);
    env->runLoop().advance(0);
    // A folder in the way of the rename that ends every write.
    putFolderAt(path);
    d.setObject("weiboName", "戏迷");
    env->runLoop().advance(0);
    // The failure is only logged, since the write ran after the turn; synchronize() also fails
    // while the folder is in the way.
    EXPECT_TRUE(logged("User defaults could not be written"));
    EXPECT_TRUE(pf::Files::isDirectory(path + "/inside"));
    EXPECT_FALSE(d.synchronize());

    std::filesystem::remove_all(path);
    d.setObject("hasShowLaunch", 1);
    env->runLoop().advance(0);
    // The next successful write carries the change from the failed write (weiboName) together with
    // the new key.
    EXPECT_EQ(pf::parseJSON(*pf::Files::readFile(path)),
              (pf::Value{{"fontsize", 15}, {"weiboName", "戏迷"}, {"hasShowLaunch", 1}}));
}

TEST(UserDefaults, EachCorruptFileIsSetAsideUnderItsOwnName) {
    TempHome home;
    std::string defaults, secrets;
    {
        auto env = home.open();
        defaults = pf::UserDefaults::standard().filePath();
        secrets = pf::SecretStore::shared().filePath();
    }
    // Each round damages both files and opens a new environment, which sets them aside.
    for (const char* cut : {"{\"first\": ", "{\"second\": "}) {
        ASSERT_TRUE(pf::Files::writeAtomic(defaults, cut));
        ASSERT_TRUE(pf::Files::writeAtomic(secrets, cut));
        auto env = home.open();
        EXPECT_TRUE(pf::UserDefaults::standard().objectForKey("first").is_null());
        EXPECT_FALSE(pf::SecretStore::shared().get("first"));
    }
    for (const std::string& path : {defaults, secrets}) {
        EXPECT_EQ(pf::Files::readFile(path + ".corrupt"), "{\"first\": ");
        // The second damaged copy goes to .corrupt-2 rather than replacing the first .corrupt, for
        // both stores.
        EXPECT_EQ(pf::Files::readFile(path + ".corrupt-2"), "{\"second\": ");
    }
}

TEST(SecretStore, AFileThatCannotBeReadIsKeptAndNeverWrittenOver) {
    TempHome home;
    std::string path;
    {
        auto env = home.open();
        ASSERT_TRUE(pf::SecretStore::shared().set("password", "s3cret"));
        path = pf::SecretStore::shared().filePath();
    }
    const std::string kept = *pf::Files::readFile(path);
    // A copy is saved so that the real file can be put back after the folder is removed.
    ASSERT_TRUE(pf::Files::writeAtomic(path + ".saved", kept));
    putFolderAt(path);
    auto env = home.open();
    auto& s = pf::SecretStore::shared();
    EXPECT_TRUE(logged("Secret store could not be read"));
    EXPECT_FALSE(s.get("password"));
    // Unlike UserDefaults, the secret store refuses both set and remove while its file cannot be
    // read, so nothing can overwrite it.
    EXPECT_FALSE(s.set("QQToken", "tok"));
    EXPECT_FALSE(s.remove("password"));
    EXPECT_TRUE(pf::Files::isDirectory(path + "/inside"));
    EXPECT_FALSE(pf::Files::exists(path + ".corrupt"));

    std::filesystem::remove_all(path);
    std::filesystem::rename(path + ".saved", path);
    // Once the file is back, the next call reads it and the old password returns.
    EXPECT_EQ(s.get("password"), "s3cret");
    EXPECT_TRUE(s.set("QQToken", "tok"));
    EXPECT_EQ(s.get("QQToken"), "tok");
}

TEST(SecretStore, AFailedWriteChangesNothing) {
    TempHome home;
    auto env = home.open();
    auto& s = pf::SecretStore::shared();
    ASSERT_TRUE(s.set("password", "old"));
    ASSERT_TRUE(s.set("QQToken", "tok"));
    // A folder in the way of the rename that ends every write.
    putFolderAt(s.filePath());
    // Both calls fail, and the in-memory values stay as they were before the failed writes.
    EXPECT_FALSE(s.set("password", "new"));
    EXPECT_FALSE(s.remove("QQToken"));
    EXPECT_EQ(s.get("password"), "old");
    EXPECT_EQ(s.get("QQToken"), "tok");
    EXPECT_TRUE(pf::Files::isDirectory(s.filePath() + "/inside"));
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
        ASSERT_TRUE(pf::UserDefaults::standard().synchronize());
        defaultsPath = pf::UserDefaults::standard().filePath();
    }
    auto env = home.open();
    EXPECT_EQ(pf::SecretStore::shared().get("password"), "s3cret");
    EXPECT_FALSE(pf::SecretStore::shared().get("QQToken"));
    // fontsize was never set in this test, so its absence shows nothing leaked in from elsewhere.
    EXPECT_FALSE(pf::UserDefaults::standard().hasKey("fontsize"));
    // The secret is absent from the defaults file, so secrets live only in the store's own file.
    EXPECT_EQ(pf::Files::readFile(defaultsPath)->find("s3cret"), std::string::npos);
}

TEST(SecretStore, TemporaryFilesOfAnUnfinishedWriteAreRemovedAtLoad) {
    TempHome home;
    std::string defaults, secrets;
    {
        auto env = home.open();
        ASSERT_TRUE(pf::SecretStore::shared().set("password", "s3cret"));
        defaults = pf::UserDefaults::standard().filePath();
        secrets = pf::SecretStore::shared().filePath();
    }
    // As a kill in mid-write leaves them; the token was dropped from the store since.
    ASSERT_TRUE(pf::Files::writeNew(secrets + ".tmp-a1B2c3", R"({"password":"s3cret","QQToken":"tok"})"));
    // The removed suffixes are .tmp- followed by exactly six characters from letters, digits, '_'
    // and '-'. A seven-character suffix, a .corrupt file and a folder with a matching name are all
    // left alone.
    ASSERT_TRUE(pf::Files::writeNew(defaults + ".tmp-Zz9_x-", R"({"fontsize":20})"));
    // Only what a write names so goes.
    ASSERT_TRUE(pf::Files::writeNew(secrets + ".tmp-longer1", "kept"));
    ASSERT_TRUE(pf::Files::writeNew(secrets + ".corrupt", "kept"));
    ASSERT_TRUE(pf::Files::createDirectories(defaults + ".tmp-folder"));

    auto env = home.open();
    EXPECT_EQ(pf::SecretStore::shared().get("password"), "s3cret");
    EXPECT_FALSE(pf::SecretStore::shared().get("QQToken"));
    // Leftover temporary contents are deleted, not loaded, so neither QQToken nor fontsize comes
    // back.
    EXPECT_FALSE(pf::UserDefaults::standard().hasKey("fontsize"));
    EXPECT_FALSE(pf::Files::exists(secrets + ".tmp-a1B2c3"));
    EXPECT_FALSE(pf::Files::exists(defaults + ".tmp-Zz9_x-"));
    EXPECT_TRUE(pf::Files::exists(secrets + ".tmp-longer1"));
    EXPECT_TRUE(pf::Files::exists(secrets + ".corrupt"));
    EXPECT_TRUE(pf::Files::isDirectory(defaults + ".tmp-folder"));
    // The secret store counts only its own leftover, which makes 1.
    EXPECT_TRUE(logged("Secret store: removed 1 temporary file"));
}

} // namespace user_defaults_test
