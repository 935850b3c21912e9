/*
 * Tests the shared picture download cache against a fake server in a test environment. fetch
 * answers through a callback with the bytes or nullopt; a picture is requested once, kept in a
 * file named by the MD5 of its URL under the caches images folder, and later answered from disk on
 * a following turn. Failed or empty replies, bytes that are not a picture, and pictures that
 * cannot be written are answered but not kept, so the next fetch asks the server again. Opening
 * the cache removes temporaries that a killed write left behind.
 */
#include "platform/ui/ImageDownloadCache.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace image_download_cache_test {

class ImageDownloadCacheTest : public ::testing::Test {
protected:
    tk::FakeServer server;
    tk::TestEnvironment te{tk::serving(server.host())};
    // PNG bytes of a single-colour picture; .value() takes for granted that encoding succeeds.
    const std::string png = pf::Image::withColor(pf::Color::rgb(200, 30, 40))->pngData().value();
};

TEST_F(ImageDownloadCacheTest, DownloadsOnceStoresPrivatelyAndServesHitsWithoutARequest) {
    server.route("/get.mvc/getTheImage", tk::Reply::bytes(png, "image/png"));
    auto cache = pf::ImageDownloadCache::current();
    const std::string url = server.url("/get.mvc/getTheImage?fileName=a.jpg&appid=1217&width=150");
    std::vector<std::optional<std::string>> answers;
    cache->fetch(url, [&](std::optional<std::string> bytes) { answers.push_back(bytes); });
    // Two fetches made before any turn share one request, so the server sees a single request.
    cache->fetch(url, [&](std::optional<std::string> bytes) { answers.push_back(bytes); });
    ASSERT_TRUE(te.runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0], png);
    EXPECT_EQ(answers[1], png);
    EXPECT_EQ(server.requestCount(), 1u);

    const std::string file = te.home() + "/Library/Caches/images/" + pf::md5Hex(url);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the owner may read or write the stored file: mode 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(cache->cachedData(url), png);
    // diskSize counts the stored bytes, here exactly one picture.
    EXPECT_EQ(cache->diskSize(), png.size());

    bool answered = false;
    cache->fetch(url, [&](std::optional<std::string> bytes) {
        answered = true;
        EXPECT_EQ(bytes, png);
    });
    EXPECT_FALSE(answered); // on the next turn, never inside the call
    te.advance(0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(server.requestCount(), 1u);

    EXPECT_TRUE(cache->clearDisk());
    EXPECT_EQ(cache->diskSize(), 0u);
    EXPECT_FALSE(cache->cachedData(url));
}

TEST_F(ImageDownloadCacheTest, TemporariesAKilledWriteLeftAreRemovedAtStartAndNothingElse) {
    const std::string images = te.home() + "/Library/Caches/images/";
    const std::string tmp = te.home() + "/tmp/";
    ASSERT_TRUE(pf::Files::createDirectories(images));
    ASSERT_TRUE(pf::Files::createDirectories(tmp));
    // Names with a non-empty prefix followed by .tmp- and six letters, digits, _ or - are
    // leftovers. A seven-character tail, an empty prefix, other names and a folder are all kept.
    const std::string left[] = {images + "pic-1.tmp-a1B2c3", images + pf::md5Hex("x") + ".tmp-ZZZZZZ",
                                tmp + "guid.640.tmp-Zz9_x-"};
    const std::string kept[] = {images + "pic-1", images + "pic-2.tmp-longer1", images + ".tmp-a1B2c3",
                                tmp + "guid.640", tmp + "emojiRecords.plist"};
    for (const auto& path : left) ASSERT_TRUE(pf::Files::writeNew(path, png));
    for (const auto& path : kept) ASSERT_TRUE(pf::Files::writeNew(path, png));
    ASSERT_TRUE(pf::Files::createDirectories(images + "folder.tmp-a1B2c3"));

    (void)pf::ImageDownloadCache::current();
    for (const auto& path : left) EXPECT_FALSE(pf::Files::exists(path)) << path;
    for (const auto& path : kept) EXPECT_TRUE(pf::Files::exists(path)) << path;
    EXPECT_TRUE(pf::Files::isDirectory(images + "folder.tmp-a1B2c3"));
}

TEST_F(ImageDownloadCacheTest, AFailedOrEmptyDownloadAnswersNothingAndStoresNothing) {
    server.route("/missing", tk::Reply::empty(404));
    server.route("/error", tk::Reply::text("not a picture", 500));
    auto cache = pf::ImageDownloadCache::current();
    // A 404 with an empty body, a 500 with text, and a URL the fake server does not serve each
    // answer nullopt.
    for (const std::string& url : {server.url("/missing"), server.url("/error"), std::string("http://127.0.0.1:1/x")}) {
        bool answered = false;
        cache->fetch(url, [&](std::optional<std::string> bytes) {
            answered = true;
            EXPECT_FALSE(bytes) << url;
        });
        ASSERT_TRUE(te.runUntil([&] { return answered; })) << url;
    }
    EXPECT_EQ(cache->diskSize(), 0u);
}

TEST_F(ImageDownloadCacheTest, KeepsOnlyBytesThatArePictures) {
    auto cache = pf::ImageDownloadCache::current();
    const std::string url = server.url("/get.mvc/getTheImage?fileName=b.jpg&appid=1217&width=100");
    // An HTML page sent with status 200, then a body cut off after a PNG's first bytes: neither
    // decodes, so neither is kept.
    const std::string notPictures[] = {
        "<html><body>502 Bad Gateway</body></html>",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), // a picture's start only
    };
    size_t requests = 0;
    for (const std::string& body : notPictures) {
        server.route("/get.mvc/getTheImage", tk::Reply::text(body, 200, "text/html"));
        bool answered = false;
        cache->fetch(url, [&](std::optional<std::string>) { answered = true; });
        ASSERT_TRUE(te.runUntil([&] { return answered; }));
        EXPECT_EQ(server.requestCount(), ++requests) << "asked again: nothing was kept";
        EXPECT_FALSE(cache->cachedData(url));
        EXPECT_EQ(cache->diskSize(), 0u);
    }

    // Once real PNG bytes come back they are kept, at the cost of one more request.
    server.route("/get.mvc/getTheImage", tk::Reply::bytes(png, "image/png"));
    std::optional<std::string> answer;
    cache->fetch(url, [&](std::optional<std::string> bytes) { answer = std::move(bytes); });
    ASSERT_TRUE(te.runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, png);
    EXPECT_EQ(cache->cachedData(url), png);
    EXPECT_EQ(server.requestCount(), requests + 1);
}

TEST_F(ImageDownloadCacheTest, APictureThatCannotBeKeptIsStillAnsweredAndDownloadedAgainWhenAsked) {
    server.route("/p.png", tk::Reply::bytes(png, "image/png"));
    auto cache = pf::ImageDownloadCache::current();
    // A file where the cache's folder should be: no picture can be written.
    ASSERT_TRUE(pf::Files::writeAtomic(cache->directory(), "in the way"));
    const std::string url = server.url("/p.png");
    for (size_t ask = 1; ask <= 2; ++ask) {
        std::optional<std::string> answer;
        cache->fetch(url, [&](std::optional<std::string> bytes) { answer = std::move(bytes); });
        ASSERT_TRUE(te.runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer, png);
        // Lets the failed write's outcome arrive, after which its warning has been logged once for
        // this ask.
        te.advance(0);
        EXPECT_EQ(server.requestCount(), ask);
        EXPECT_FALSE(cache->cachedData(url));
        const auto& lines = pf::Log::shared().lines();
        EXPECT_EQ(static_cast<size_t>(
                      std::count(lines.begin(), lines.end(),
                                 "The picture cache could not keep " + url + "; it is downloaded again when asked")),
                  ask);
    }
    // The file in the way is left untouched.
    EXPECT_EQ(pf::Files::readFile(cache->directory()), "in the way");
}

} // namespace image_download_cache_test
