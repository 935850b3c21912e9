/*
 * Tests the writer that saves picture bytes to files on a worker driven by the run loop. Gate's
 * write function holds each write on the worker until the test opens the gate, so the test can
 * inspect bytes that are queued or in flight; queued returns those bytes by key until the file
 * exists. fileFor maps each key to a file of the same name in the caches images folder, and names
 * lists the folder's contents, sorted, to show that no temporary file remains. te.advance(0) ends
 * a run-loop turn, which waits for the writes and delivers their outcomes.
 */
#include "platform/ui/ImageCacheWriter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace image_cache_writer_test {

// Wraps bytes as the shared, immutable buffer the writer holds until its file is written.
std::shared_ptr<const std::string> bytesOf(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

// Holds every write on the worker until opened.
class Gate {
public:
    // Runs on the worker: it records its arrival, then blocks until open, and only then writes
    // through Files::writeCached.
    pf::ImageCacheWriter::WriteFile writeFile() {
        return [this](const std::string& path, std::string_view bytes) {
            std::unique_lock lock(m_mutex);
            ++m_arrived;
            m_changed.notify_all();
            // The wait releases the mutex while blocked, so waitForWrite and open can take it in
            // the meantime.
            m_changed.wait(lock, [this] { return m_open; });
            return pf::Files::writeCached(path, bytes);
        };
    }
    void waitForWrite() {
        std::unique_lock lock(m_mutex);
        // Returns once at least one write has reached the gate, that is, once the writer has taken
        // its first job.
        m_changed.wait(lock, [this] { return m_arrived > 0; });
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_open = false;
};

class ImageCacheWriterTest : public ::testing::Test {
protected:
    tk::TestEnvironment te;
    const std::string dir = pf::Paths::join(pf::Paths::caches(), "images");
    std::string path(const std::string& name) const { return pf::Paths::join(dir, name); }
    // Each address is kept under its own name.
    pf::ImageCacheWriter::FileFor fileFor() const {
        // Copies dir into the closure, so the function does not hold this.
        return [dir = dir](const std::string& url) { return pf::Paths::join(dir, url); };
    }
    // The names in the folder: no temporary file may be left among them.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : pf::Files::directoryEntrySizes(dir)) all.push_back(entry.name);
        // Sorted so the comparison does not depend on directory order.
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_F(ImageCacheWriterTest, BytesOfAWriteUnderWayOrQueuedAreReadFromMemoryUntilTheFileIsThere) {
    Gate gate;
    pf::ImageCacheWriter writer(te.env().runLoop(), fileFor(), gate.writeFile());
    writer.write("a", bytesOf("first a"));
    gate.waitForWrite(); // "a" is being written, the rest wait behind it
    writer.write("b", bytesOf("b"));
    // A second write of "a" while the first is held replaces the queued bytes.
    writer.write("a", bytesOf("second a"));

    EXPECT_EQ(*writer.queued("a"), "second a");
    EXPECT_EQ(*writer.queued("b"), "b");
    // A key that was never written gives null.
    EXPECT_EQ(writer.queued("c"), nullptr);
    EXPECT_FALSE(pf::Files::exists(path("b")));

    gate.open();
    te.advance(0); // the turn's end waits for the writes
    EXPECT_EQ(writer.inFlight(), 0u);
    EXPECT_EQ(writer.queued("a"), nullptr);
    EXPECT_EQ(writer.queued("b"), nullptr);
    EXPECT_EQ(pf::Files::readFile(path("a")), "second a"); // the last write wins
    EXPECT_EQ(pf::Files::readFile(path("b")), "b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ImageCacheWriterTest, AFileNamedByItsOwnPathIsKeyedAndWrittenByThatPath) {
    Gate gate;
    pf::ImageCacheWriter writer(te.env().runLoop(), fileFor(), gate.writeFile());
    // writeTo names the file itself, outside the images folder, and queued is keyed by that full
    // path.
    const std::string own = pf::Paths::join(pf::Paths::tmp(), "own.200");
    writer.writeTo(own, bytesOf("own"));
    gate.waitForWrite();
    EXPECT_EQ(*writer.queued(own), "own");
    EXPECT_FALSE(pf::Files::exists(own));

    gate.open();
    te.advance(0);
    EXPECT_EQ(writer.queued(own), nullptr);
    EXPECT_EQ(pf::Files::readFile(own), "own");
    EXPECT_TRUE(names().empty()); // nothing under the cache's own naming
}

TEST_F(ImageCacheWriterTest, AFailedWriteIsToldOnALaterTurnAndLeavesNothingBehind) {
    // A file where the folder should be: nothing can be written under it.
    ASSERT_TRUE(pf::Files::writeAtomic(path("blocked"), "a file"));
    pf::ImageCacheWriter writer(te.env().runLoop(), fileFor());
    std::vector<std::string> failed;
    // The key blocked/x needs "blocked" to be a folder, so this write fails; the write of y is
    // unaffected.
    writer.write("blocked/x", bytesOf("x"), [&] { failed.push_back("x"); });
    writer.write("y", bytesOf("y"), [&] { failed.push_back("y"); });
    EXPECT_TRUE(failed.empty()); // never inside the call
    EXPECT_EQ(*writer.queued("blocked/x"), "x");

    te.advance(0);
    EXPECT_EQ(failed, std::vector<std::string>{"x"});
    EXPECT_EQ(writer.queued("blocked/x"), nullptr); // asked again, it is fetched again
    EXPECT_EQ(pf::Files::readFile(path("blocked")), "a file");
    EXPECT_EQ(pf::Files::readFile(path("y")), "y");
    EXPECT_EQ(names(), (std::vector<std::string>{"blocked", "y"}));
}

TEST_F(ImageCacheWriterTest, GoingWithWritesQueuedWritesEachWholeFirst) {
    // Forty files of 200000+i bytes, each filled with one letter cycling from a to z; file 27, for
    // example, holds 200027 bytes of 'b'.
    constexpr int kFiles = 40;
    auto contentOf = [](int i) {
        return std::string(size_t{200000} + static_cast<size_t>(i), static_cast<char>('a' + i % 26));
    };
    {
        pf::ImageCacheWriter writer(te.env().runLoop(), fileFor());
        for (int i = 0; i < kFiles; ++i) writer.write(std::to_string(i), bytesOf(contentOf(i)));
        EXPECT_GT(writer.inFlight(), 0u);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(pf::Files::readFile(path(std::to_string(i))), contentOf(i)) << i;
        expected.push_back(std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
}

} // namespace image_cache_writer_test
