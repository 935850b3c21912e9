/*
 * Gives picture bytes by URL from the writer's pending bytes, from the cache directory or from the
 * network, and keeps on disk only the bytes that decode as a picture. On a miss, fetch joins or
 * starts a Download keyed by URL in m_downloads. The Download gathers the body and reports through
 * a weak pointer to downloadEnded. downloadEnded removes the Download, answers every waiter, asks
 * RemotePictures to decode the bytes, and queues the write only when a picture comes back. store,
 * diskSize and clearDisk first flush or discard the writer, so no queued write lands after them.
 */
#include "platform/ui/ImageDownloadCache.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpConnection.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCacheWriter.h"
#include "platform/ui/RemoteImageSlot.h"

namespace pf {

namespace {
// The platform's image downloader gives up after 15 seconds without news.
constexpr double kDownloadTimeout = 15;

// A URL always maps to the same file: its MD5 in hex, inside the directory.
std::string fileIn(const std::string& directory, const std::string& url) { return Paths::join(directory, md5Hex(url)); }
} // namespace

// One running request and the callbacks waiting on it. It holds the cache weakly, so an answer
// that comes after the cache is gone is dropped.
class ImageDownloadCache::Download final : public HttpConnectionDelegate {
public:
    Download(std::weak_ptr<ImageDownloadCache> cache, std::string url)
        : m_cache(std::move(cache)), m_url(std::move(url)) {}

    std::vector<std::function<void(std::optional<std::string>)>> waiting;
    std::shared_ptr<HttpConnection> connection;

    // Each response resets the body, so only the body that follows the last response is kept.
    void didReceiveResponse(HttpConnection&, long status, const HttpHeaders&) override {
        m_status = status;
        m_body.clear();
    }
    void didReceiveData(HttpConnection&, std::string_view data) override { m_body.append(data); }
    void didFinishLoading(HttpConnection&) override {
        // Success needs a 2xx status and a non-empty body, so a 204 or an empty 200 ends as
        // nullopt.
        bool ok = m_status >= 200 && m_status < 300 && !m_body.empty();
        end(ok ? std::optional<std::string>(std::move(m_body)) : std::nullopt);
    }
    void didFail(HttpConnection&, const HttpError&) override { end(std::nullopt); }

private:
    void end(std::optional<std::string> bytes) {
        if (auto cache = m_cache.lock()) cache->downloadEnded(m_url, std::move(bytes));
    }
    std::weak_ptr<ImageDownloadCache> m_cache;
    std::string m_url;
    long m_status = 0;
    std::string m_body;
};

std::shared_ptr<ImageDownloadCache> ImageDownloadCache::create() {
    std::string directory = Paths::join(Paths::caches(), "images");
    // Its writer, made here, is the only one that writes there and leaves files behind when
    // the process is killed mid-write (the picture files in tmp too).
    const int removed = Files::removeStaleTemporariesIn(directory) + Files::removeStaleTemporariesIn(Paths::tmp());
    if (removed > 0)
        devLog("Picture cache: removed " + std::to_string(removed) + " temporary file(s) left by an unfinished write");
    return std::make_shared<ImageDownloadCache>(Token{}, std::move(directory));
}

std::shared_ptr<ImageDownloadCache> ImageDownloadCache::current() {
    return Environment::current().service<ImageDownloadCache>();
}

// The naming lambda runs on the worker, so it captures its own copy of the directory.
ImageDownloadCache::ImageDownloadCache(Token, std::string directory)
    : m_directory(std::move(directory)),
      m_writer(std::make_unique<ImageCacheWriter>(
          Environment::current().runLoop(),
          [directory = m_directory](const std::string& url) { return fileIn(directory, url); })) {}

ImageDownloadCache::~ImageDownloadCache() {
    // The weak pointer to the cache has already expired here, so no answer can reach downloadEnded
    // after this.
    for (auto& [url, download] : m_downloads) {
        if (download->connection) download->connection->cancel();
    }
}

std::string ImageDownloadCache::pathFor(const std::string& url) const { return fileIn(m_directory, url); }

void ImageDownloadCache::fetch(const std::string& url, std::function<void(std::optional<std::string>)> done) {
    // A hit includes bytes that are still queued for writing. The answer is posted, so done never
    // runs inside fetch.
    if (auto bytes = cachedData(url)) {
        Environment::current().runLoop().post([done = std::move(done), bytes = std::move(*bytes)]() mutable {
            if (done) done(std::move(bytes));
        });
        return;
    }
    // A further ask for a URL that is already downloading only adds its callback.
    if (auto it = m_downloads.find(url); it != m_downloads.end()) {
        it->second->waiting.push_back(std::move(done));
        return;
    }
    // The Download goes into m_downloads before its connection starts, so downloadEnded can find
    // it by URL.
    auto download = std::make_shared<Download>(weak_from_this(), url);
    download->waiting.push_back(std::move(done));
    m_downloads.emplace(url, download);
    UrlRequest request;
    request.url = url;
    request.timeout = kDownloadTimeout;
    request.maxBodyBytes = kMaxPictureBytes;
    download->connection = HttpConnection::start(std::move(request), download);
}

void ImageDownloadCache::downloadEnded(const std::string& url, std::optional<std::string> bytes) {
    // A URL not in the map is ignored. The entry is erased before the waiters run, so a fetch of
    // the same URL from inside a callback starts a new download instead of joining this one.
    auto it = m_downloads.find(url);
    if (it == m_downloads.end()) return;
    auto download = it->second;
    m_downloads.erase(it);
    // The views among those waiting ask for the decode first, with the sizes they show it at.
    for (auto& done : download->waiting) {
        // Each waiter gets its own copy, so bytes is still whole for the check below.
        if (done) done(bytes);
    }
    if (!bytes) return;
    // Kept for good only when it is a picture: an error page served with a success status
    // would otherwise stand for the picture from then on. The check shares the views' decode.
    auto kept = std::make_shared<const std::string>(*bytes);
    RemotePictures::current().decode(
        url, std::move(*bytes), nullptr, [weak = weak_from_this(), url, kept](const ImagePtr& picture) {
            auto cache = weak.lock();
            // If the cache is gone, or the bytes are no picture, nothing is written.
            if (!cache || !picture) return;
            cache->m_writer->write(url, kept, [url] {
                devLog("The picture cache could not keep " + url + "; it is downloaded again when asked");
            });
        });
}

// The writer's pending bytes come first, because until their write is done the file may be missing
// or may hold older bytes.
std::optional<std::string> ImageDownloadCache::cachedData(const std::string& url) const {
    if (auto queued = m_writer->queued(url)) return *queued;
    return Files::readFile(pathFor(url));
}

bool ImageDownloadCache::store(const std::string& url, const std::string& bytes) {
    // A write queued earlier must not land over this one.
    m_writer->flush();
    return Files::writeCached(pathFor(url), bytes);
}

uint64_t ImageDownloadCache::diskSize() const {
    m_writer->flush();
    uint64_t total = 0;
    for (const auto& entry : Files::directoryEntrySizes(m_directory)) {
        // Only files are counted; directory entries are skipped.
        if (!entry.isDirectory) total += entry.size;
    }
    return total;
}

bool ImageDownloadCache::clearDisk() {
    // Writes not yet begun are dropped first, so none lands after the directory is emptied. A
    // directory that does not exist counts as cleared.
    m_writer->discard();
    return !Files::isDirectory(m_directory) || Files::removeContents(m_directory);
}

} // namespace pf
