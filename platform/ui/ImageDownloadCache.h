#pragma once
// The image download cache: picture bytes by URL, kept in a private disk cache under
// <home>/Library/Caches/images (one file per URL, named by the MD5 of the URL). Only bytes
// that decode as a picture are kept; callers get the bytes and decode them themselves.
// Downloads are written to disk on a worker; until a write is done its bytes are read from memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pf {

class HttpConnection;
class ImageCacheWriter;

class ImageDownloadCache : public std::enable_shared_from_this<ImageDownloadCache> {
    struct Token {
        explicit Token() = default;
    };

public:
    // The service of the current environment: Environment::current().service<ImageDownloadCache>().
    static std::shared_ptr<ImageDownloadCache> create();
    static std::shared_ptr<ImageDownloadCache> current();

    ImageDownloadCache(Token, std::string directory);
    ~ImageDownloadCache();

    // Answers with the bytes (nullopt when the download fails or the reply is no success),
    // pictures or not; only pictures are kept for later asks.
    // A cache hit answers on the next turn of the loop, never inside the call. Several asks
    // for one URL share one download.
    void fetch(const std::string& url, std::function<void(std::optional<std::string> bytes)> done);
    // The cached bytes, without any download.
    [[nodiscard]] std::optional<std::string> cachedData(const std::string& url) const;
    // Written at once. False when the bytes could not be written: later asks download them again.
    [[nodiscard]] bool store(const std::string& url, const std::string& bytes);
    // Bytes on disk once the queued writes are done, and clearing them (queued writes are
    // dropped, running downloads go on); false when some stay.
    uint64_t diskSize() const;
    [[nodiscard]] bool clearDisk();
    const std::string& directory() const { return m_directory; }
    // Its disk writer; other picture files go through it too, so the counting and clearing
    // above see them written or dropped.
    ImageCacheWriter& writer() { return *m_writer; }

private:
    class Download;
    std::string pathFor(const std::string& url) const;
    void downloadEnded(const std::string& url, std::optional<std::string> bytes);

    std::string m_directory;
    std::unordered_map<std::string, std::shared_ptr<Download>> m_downloads;
    std::unique_ptr<ImageCacheWriter> m_writer;
};

} // namespace pf
