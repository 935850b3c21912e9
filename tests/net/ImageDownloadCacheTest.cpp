/*
 * Tests the shared image download cache against a fake server, with the environment's loop driving
 * every answer. Two fetches of one URL made in the same turn share one request, and the bytes are
 * stored in a file named by the MD5 hex of the URL. Later fetches are answered from that file on a
 * later loop turn. A 404, a 503 or a hang is answered with nullopt and leaves nothing on disk.
 */
#include "platform/net/ImageDownloadCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ImageDownloadCacheTest : public ::testing::Test {
protected:
    std::string url(const std::string& path) { return server.url(path); }

    tk::FakeServer server;
    // Declared after server because members are built in declaration order, and this initializer
    // reads server.host().
    tk::TestEnvironment env{tk::serving(server.host())};
    std::shared_ptr<pf::ImageDownloadCache> cache = pf::ImageDownloadCache::current();
};

TEST_F(ImageDownloadCacheTest, DownloadsOnceKeepsTheBytesAndAnswersFromDiskLater) {
    const std::string bytes(700, 'p');
    server.route("/pic.jpg", tk::Reply::bytes(bytes, "image/jpeg"));
    std::vector<std::optional<std::string>> answers;
    cache->fetch(url("/pic.jpg"), [&](std::optional<std::string> b) { answers.push_back(std::move(b)); });
    cache->fetch(url("/pic.jpg"), [&](std::optional<std::string> b) { answers.push_back(std::move(b)); });
    ASSERT_TRUE(env.runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{bytes, bytes}));
    // Both fetches were made before the loop ran, so one request answering both shows that
    // concurrent fetches of one URL are joined.
    EXPECT_EQ(server.requestCount(), 1u);

    const std::string file = pf::Paths::join(cache->directory(), pf::md5Hex(url("/pic.jpg")));
    EXPECT_EQ(pf::Files::readFile(file), bytes);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Only the permission bits are compared: 0600 is owner read and write, with nothing for group
    // or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(cache->cachedData(url("/pic.jpg")), bytes);
    // The 700-byte file is the only stored entry, so the total is exactly its length.
    EXPECT_EQ(cache->diskSize(), 700u);

    // A hit answers on a later turn of the loop, never inside the call.
    bool answered = false;
    cache->fetch(url("/pic.jpg"), [&](std::optional<std::string> b) { answered = b == bytes; });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(env.runUntil([&] { return answered; }));
    EXPECT_EQ(server.requestCount(), 1u);

    cache->clearDisk();
    EXPECT_EQ(cache->diskSize(), 0u);
    EXPECT_FALSE(cache->cachedData(url("/pic.jpg")));
}

TEST_F(ImageDownloadCacheTest, FailuresAndErrorRepliesAreNotKept) {
    server.route("/missing.jpg", tk::Reply::empty(404));
    server.route("/busy.jpg", tk::Reply::text("busy", 503));
    server.route("/hang.jpg", tk::Reply::hang());
    std::vector<std::optional<std::string>> answers;
    for (const char* path : {"/missing.jpg", "/busy.jpg", "/hang.jpg"}) {
        cache->fetch(url(path), [&](std::optional<std::string> b) { answers.push_back(std::move(b)); });
    }
    // The hanging route cannot answer while no time passes, so only two answers come here;
    // advance(16) is what lets the third arrive as nullopt.
    ASSERT_TRUE(env.runUntil([&] { return answers.size() == 2; }));
    env.advance(16);
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>(3, std::nullopt)));
    EXPECT_EQ(cache->diskSize(), 0u);
}

} // namespace
