#pragma once
// Files of the picture cache written on a worker thread, so a frame never waits for the disk.
// Until its write is done the bytes stay here and are read from here; each file is written
// under a temporary name and renamed, so no reader ever sees half of one. Going, the writer
// finishes every write it was given.
#include "platform/foundation/FileWriteQueue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pf {

class ImageCacheWriter final {
public:
    // The file a picture's address is kept in. Runs on the worker.
    using FileFor = std::function<std::string(const std::string& url)>;
    // One write, on the worker: the bytes as the file at path, true when they are there.
    using WriteFile = std::function<bool(const std::string& path, std::string_view bytes)>;

    ImageCacheWriter(RunLoop& loop, FileFor fileFor, WriteFile writeFile = nullptr); // nullptr: Files::writeCached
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
    size_t inFlight() const { return m_files.inFlight(); }

private:
    void queue(std::string key, std::string path, std::shared_ptr<const std::string> bytes,
               std::function<void()> failed);

    FileFor m_fileFor;     // copied into each write, run on the worker
    WriteFile m_writeFile; // likewise
    std::unordered_map<std::string, std::shared_ptr<const std::string>> m_queued; // main thread, by address
    FileWriteQueue m_files;
};

} // namespace pf
