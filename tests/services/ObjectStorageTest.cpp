/*
 * ObjectStorageClient is run against a FakeServer. putObject only prepares an upload from a file,
 * start() sends it, and the delegate hears the outcome on a later turn of the loop. The PUT must
 * carry the file's bytes unchanged, a Date from the environment's clock, and an Authorization of
 * "OSS id:signature", where the signature is an HMAC-SHA1 of a string-to-sign keyed with the
 * configured secret. User metadata travels as trimmed x-oss-meta headers and is signed as well. A
 * failure, whether an HTTP status, a dropped connection or a missing file, is reported once, with
 * 0 when no status came.
 */
#include "platform/foundation/Config.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ObjectStorageClient.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace object_storage_test {

struct Uploader : pf::ObjectStorageDelegate {
    std::vector<std::string> heard;
    // Records each outcome by object key; a failure also records its status code.
    void objectStorageDidFinish(pf::ObjectStoragePut& put, const pf::ObjectStorageResult&) override {
        heard.push_back("finished " + put.key());
    }
    void objectStorageDidFail(pf::ObjectStoragePut& put, const pf::ObjectStorageError& error) override {
        heard.push_back("failed " + put.key() + " " + std::to_string(error.statusCode));
    }
};

class ObjectStorageTest : public ::testing::Test {
protected:
    tk::FakeServer server;
    // Members initialise in declaration order, so the fake server exists before the environment
    // that takes its host.
    tk::TestEnvironment te{tk::serving(server.host())};
    std::shared_ptr<Uploader> uploader = std::make_shared<Uploader>();
    std::shared_ptr<pf::ObjectStorageClient> client =
        pf::ObjectStorageClient::create(pf::Config::text("storage.endpoint"), pf::Config::text("storage.accessKeyId"),
                                        pf::Config::text("storage.accessKeySecret"));
    // The explicit length of 12 keeps the embedded NUL, and the server must receive all 12 bytes.
    const std::string bytes{"\xFF\xD8\xFF\xE0\0\r\n--x\xFF\xD9", 12};

    void SetUp() override { client->setDelegate(uploader); }
    std::string writeFile(const std::string& name) {
        const std::string path = pf::Paths::join(pf::Paths::tmp(), name);
        // A failed write fails the test here rather than later as an unrelated upload failure.
        EXPECT_TRUE(pf::Files::writeAtomic(path, bytes));
        return path;
    }
    // Returns false when runUntil gives up before n outcomes are heard, so the ASSERTs stop the
    // test.
    bool waitHeard(size_t n) {
        return te.runUntil([&] { return uploader->heard.size() >= n; });
    }
};

TEST_F(ObjectStorageTest, AnUploadPutsTheFileBytesSignedWithTheConfiguredSecret) {
    server.route("/vuziroziz/3f2a.jpg", tk::Reply::empty(200).header("ETag", "\"abc\""));
    auto put = client->putObject("vuziroziz", "3f2a.jpg", writeFile("3f2a.jpg"), {});
    te.advance(1);
    // Even after time advances, nothing is sent until start().
    EXPECT_EQ(server.requestCount(), 0u) << "a put only prepares the upload";
    put->start();
    put.reset(); // the client keeps it while it runs
    // start() does not call the delegate directly; the outcome comes on a later turn.
    EXPECT_TRUE(uploader->heard.empty());
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(uploader->heard, std::vector<std::string>{"finished 3f2a.jpg"});
    // Once the put has finished, the client holds no pending put.
    EXPECT_TRUE(client->pendingPuts().empty());

    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.path, "/vuziroziz/3f2a.jpg");
    EXPECT_EQ(sent.body, bytes);
    const std::string date = sent.header("Date");
    EXPECT_EQ(date, pf::ObjectStoragePut::httpDate(te.env().now()));
    // What the service computes on its side from the secret it shares.
    const std::string toSign = "PUT\n\n" + sent.header("Content-Type") + "\n" + date + "\n/vuziroziz/3f2a.jpg";
    const std::string expected = "OSS " + pf::Config::text("storage.accessKeyId") + ":" +
                                 pf::base64Encode(pf::hmacSHA1(pf::Config::text("storage.accessKeySecret"), toSign));
    EXPECT_EQ(sent.header("Authorization"), expected);
    // With no content type given, the upload is sent as application/octet-stream.
    EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
}

TEST_F(ObjectStorageTest, UserMetadataIsSentAndSigned) {
    server.route("/zivarodudorur/a.jpg", tk::Reply::empty(200));
    // The content type given here replaces application/octet-stream, and " 42 " is the untrimmed
    // metadata value.
    client->putObject("zivarodudorur", "a.jpg", writeFile("a.jpg"), {"image/jpeg", {{"Owner", " 42 "}}})->start();
    ASSERT_TRUE(waitHeard(1));
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.header("x-oss-meta-Owner"), "42"); // blanks around a header value do not travel
    // The metadata header goes into the signature as well, so the expected value matches only if
    // the server received a signed header.
    const std::string signature =
        pf::ObjectStoragePut::signature(pf::Config::text("storage.accessKeySecret"), "PUT", "", "image/jpeg",
                                        sent.header("Date"), {{"X-OSS-Meta-Owner", "42"}}, "/zivarodudorur/a.jpg");
    EXPECT_EQ(sent.header("Authorization"), "OSS " + pf::Config::text("storage.accessKeyId") + ":" + signature);
}

TEST_F(ObjectStorageTest, AFailedUploadIsReportedOnceAsAFailure) {
    struct Case {
        const char* name;
        tk::Reply reply;
        std::string heard;
    };
    const std::vector<Case> cases{
        {"refused", tk::Reply::text("<Error><Code>SignatureDoesNotMatch</Code></Error>", 403, "application/xml"),
         "failed k.jpg 403"},
        {"server error", tk::Reply::empty(500), "failed k.jpg 500"},
        {"dropped", tk::Reply::close(), "failed k.jpg 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uploader->heard.clear();
        server.route("/vuziroziz/k.jpg", c.reply);
        client->putObject("vuziroziz", "k.jpg", writeFile("k.jpg"), {})->start();
        ASSERT_TRUE(waitHeard(1));
        // Time moves on after the first report, so a second report or a retry would show in heard.
        te.advance(120);
        EXPECT_EQ(uploader->heard, std::vector<std::string>{c.heard});
    }
    // A file that is not there never reaches the server.
    uploader->heard.clear();
    const size_t before = server.requestCount();
    auto put = client->putObject("vuziroziz", "k.jpg", pf::Paths::join(pf::Paths::tmp(), "gone.jpg"), {});
    put->start();
    // Starting twice still gives a single failure.
    put->start();
    EXPECT_TRUE(uploader->heard.empty());
    te.advance(0);
    EXPECT_EQ(uploader->heard, std::vector<std::string>{"failed k.jpg 0"});
    // The missing file fails with status 0 and sends no request.
    EXPECT_EQ(server.requestCount(), before);
}

} // namespace object_storage_test
