/*
 * Queues encoded picture bytes for writing to cache files through a run-loop file writer, and
 * keeps each buffer readable by its key until that write is done. write names the file on the
 * worker from the address through fileFor; writeTo uses its path as both key and file.
 */
#include "platform/ui/ImageCacheWriter.h"

#include "platform/foundation/Files.h"

#include <utility>

namespace pf {

ImageCacheWriter::ImageCacheWriter(RunLoop& loop, FileFor fileFor, WriteFile writeFile)
    : m_fileFor(std::move(fileFor)),
      m_writeFile(writeFile ? std::move(writeFile)
                            : [](const std::string& path, std::string_view bytes) { return Files::writeCached(path, bytes); }),
      m_files(loop) {}

void ImageCacheWriter::write(std::string url, std::shared_ptr<const std::string> bytes, std::function<void()> failed) {
    queue(std::move(url), {}, std::move(bytes), std::move(failed));
}

void ImageCacheWriter::writeTo(std::string path, std::shared_ptr<const std::string> bytes,
                               std::function<void()> failed) {
    std::string key = path;
    queue(std::move(key), std::move(path), std::move(bytes), std::move(failed));
}

void ImageCacheWriter::queue(std::string key, std::string path, std::shared_ptr<const std::string> bytes,
                             std::function<void()> failed) {
    // Null bytes are dropped: nothing is queued and failed is never called.
    if (!bytes) return;
    // A second write under the same key replaces the bytes queued() returns from then on.
    m_queued[key] = bytes;
    // The file's name is worked out on the worker (a hash of the address).
    auto write = [fileFor = m_fileFor, writeFile = m_writeFile, key, path = std::move(path)](std::string_view b) {
        // An empty path means the file name comes from fileFor(key).
        return writeFile(path.empty() ? fileFor(key) : path, b);
    };
    auto done = [this, key = std::move(key), bytes, failed = std::move(failed)](bool written) {
        // A later write of the same file keeps its bytes here until it is done too.
        if (auto it = m_queued.find(key); it != m_queued.end() && it->second == bytes) m_queued.erase(it);
        if (!written && failed) failed();
    };
    m_files.write(std::move(bytes), std::move(write), std::move(done));
}

std::shared_ptr<const std::string> ImageCacheWriter::queued(const std::string& url) const {
    auto it = m_queued.find(url);
    return it == m_queued.end() ? nullptr : it->second;
}

void ImageCacheWriter::flush() { m_files.flush(); }

void ImageCacheWriter::discard() {
    m_files.discard();
    // queued() answers nullptr for every key after this.
    m_queued.clear();
}

} // namespace pf
