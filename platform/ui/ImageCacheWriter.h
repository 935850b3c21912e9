#pragma once
// Files of the picture cache written on a worker thread, so a frame never waits for the disk.
// Until its write is done the bytes stay here and are read from here; each file is written
// under a temporary name and renamed, so no reader ever sees half of one. Going, the writer
// finishes every write it was given.
#include "platform/foundation/RunLoop.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace pf {

class ImageCacheWriter final : public RunLoopSource {
public:
    // The file a picture's address is kept in. Runs on the worker.
    using FileFor = std::function<std::string(const std::string& url)>;
    // One write, on the worker: the bytes as the file at path, true when they are there.
    using WriteFile = std::function<bool(const std::string& path, std::string_view bytes)>;

    ImageCacheWriter(RunLoop& loop, FileFor fileFor, WriteFile writeFile = nullptr); // nullptr: Files::writeCached
    ~ImageCacheWriter() override;
    ImageCacheWriter(const ImageCacheWriter&) = delete;
    ImageCacheWriter& operator=(const ImageCacheWriter&) = delete;

    // Queues the bytes of url, after any write queued before. `failed` runs on the main
    // thread, on a later turn, when they could not be written.
    void write(std::string url, std::shared_ptr<const std::string> bytes, std::function<void()> failed = nullptr);
    // The same for a file named by its own path, outside the cache's naming; its path is its key.
    void writeTo(std::string path, std::shared_ptr<const std::string> bytes, std::function<void()> failed = nullptr);
    // The bytes last queued for url while they are not yet known to be on disk, else null.
    std::shared_ptr<const std::string> queued(const std::string& url) const;
    // Waits until every queued write is done and tells the failures.
    void flush();
    // Drops the writes not begun and waits for the one under way; nothing is told.
    void discard();
    size_t inFlight() const { return m_inFlight; }

    // Writes never hold the loop: a turn only takes the outcomes that came.
    void poll(double maxWait) override;
    bool busy() const override { return false; }
    bool settle() override;

private:
    struct Shared; // what the writer and its worker share
    struct Job;
    void queue(Job job);
    bool deliver(); // true when something was delivered
    static void work(const std::shared_ptr<Shared>& shared);

    RunLoop& m_loop;
    size_t m_inFlight = 0; // main thread: queued and not yet delivered
    std::unordered_map<std::string, std::shared_ptr<const std::string>> m_queued; // main thread, by address
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

} // namespace pf
