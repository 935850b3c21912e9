/*
 * Decodes downloaded pictures through a decode queue on the environment's run loop. Full and
 * reduced copies go into a cache whose cost is the key length plus the bytes held. Requests for
 * the same address with the same bytes share one decode. RemoteImageSlot fetches the bytes through
 * the download cache, decodes them, and passes the result to put and completion only while its
 * latest request is still current.
 */
#include "platform/ui/RemoteImageSlot.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/ImageDownloadCache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace pf {

namespace {
constexpr const char* kDownloadFailed = "the picture could not be downloaded";
constexpr const char* kUndecodable = "the reply is not a picture";
} // namespace

std::shared_ptr<RemotePictures> RemotePictures::create() { return std::make_shared<RemotePictures>(Token{}); }

RemotePictures& RemotePictures::current() { return *Environment::current().service<RemotePictures>(); }

RemotePictures::RemotePictures(Token) : m_queue(Environment::current().runLoop()) {}

// The key joins name, serial and every reduction field, so two different reductions, or two
// pictures with the same name but different serials, get different keys.
std::string RemotePictures::reducedKey(const Image& picture, const Image::Reduction& how) {
    return picture.name() + "\n" + std::to_string(picture.serial()) + "\n" + std::to_string(how.x) + "," +
           std::to_string(how.y) + "," + std::to_string(how.width) + "x" + std::to_string(how.height) + "@" +
           std::to_string(how.pixelWidth) + "x" + std::to_string(how.pixelHeight);
}

// The synchronous path. A cached picture decoded from these same bytes is reused; otherwise the
// bytes are decoded here. An undecodable reply returns null and caches nothing.
ImagePtr RemotePictures::picture(const std::string& url, const std::string& bytes, const ShownPixels& shown) {
    auto picture = m_cache.find(url);
    if (!picture || !picture->isDecodedFrom(bytes)) {
        // Named by its address, so that a screen dump says which picture a view shows.
        picture = Image::fromData(bytes, 1, url);
        if (!picture) return nullptr;
        auto copy = shown ? forShownPixels(picture, shown(picture->size())) : picture;
        // Counted after the copy is made: a picture reduced for its views costs its bytes.
        m_cache.insert(url, picture, url.size() + picture->bytesHeld());
        return copy;
    }
    return shown ? forShownPixels(picture, shown(picture->size())) : picture;
}

void RemotePictures::decode(const std::string& url, std::string bytes, ShownPixels shown,
                            std::function<void(ImagePtr)> done) {
    // A cached picture decoded from the same bytes answers at once, before anything is queued.
    if (auto kept = m_cache.find(url); kept && kept->isDecodedFrom(bytes)) {
        if (done) done(kept);
        return;
    }
    // The same address with the same bytes joins the pending decode. Different bytes start a new
    // decode that replaces the map entry.
    if (auto it = m_decoding.find(url); it != m_decoding.end() && *it->second->job->bytes == bytes) {
        // When the worker is past reducing, the view reduces as it places the picture.
        if (shown) m_queue.addShown(*it->second->job, std::move(shown));
        it->second->waiting.push_back(std::move(done));
        return;
    }
    auto decoding = std::make_shared<Decoding>();
    decoding->waiting.push_back(std::move(done));
    decoding->job = m_queue.decode(
        url, std::make_shared<const std::string>(std::move(bytes)),
        [this, url, decoding](ImageDecodeQueue::Decoded result) { decoded(url, decoding, std::move(result)); });
    if (shown) m_queue.addShown(*decoding->job, std::move(shown));
    m_decoding[url] = decoding;
}

// Nothing is cached and no address is given, so these results are never shared or reused.
void RemotePictures::decodeUnkept(std::shared_ptr<const std::string> bytes, std::function<void(ImagePtr)> done) {
    m_queue.decode({}, std::move(bytes), [done = std::move(done)](ImageDecodeQueue::Decoded result) {
        if (done) done(result.picture);
    });
}

void RemotePictures::readUnkept(std::string path,
                                std::function<void(std::shared_ptr<const std::string>, ImagePtr)> done) {
    m_queue.decodeFile(std::move(path), [done = std::move(done)](ImageDecodeQueue::Decoded result) {
        if (done) done(std::move(result.source), std::move(result.picture));
    });
}

std::optional<ImagePtr> RemotePictures::claimUnkept(const std::shared_ptr<const std::string>& bytes) {
    auto decoded = m_queue.claim(bytes);
    // An empty optional means the queue holds no result for these exact bytes.
    if (!decoded) return std::nullopt;
    return std::move(decoded->picture);
}

void RemotePictures::decoded(const std::string& url, const std::shared_ptr<Decoding>& decoding,
                             ImageDecodeQueue::Decoded result) {
    // An older decode that was replaced finishes without removing the newer entry.
    if (auto it = m_decoding.find(url); it != m_decoding.end() && it->second == decoding) m_decoding.erase(it);
    const ImagePtr& picture = result.picture;
    // A failed decode caches nothing, but its waiters are still called, with null.
    if (picture) {
        // Reduced copies are cached under their reduction keys before the full picture is cached
        // under its address.
        for (const auto& reduced : result.reduced) {
            const std::string key = reducedKey(*picture, reduced.how);
            m_cache.insert(key, reduced.picture, key.size() + reduced.picture->bytesHeld());
        }
        m_cache.insert(url, picture, url.size() + picture->bytesHeld());
    }
    for (const auto& done : decoding->waiting) {
        if (done) done(picture);
    }
}

// Returns the picture unchanged when it is null, needs no reduction, or fails to reduce. Otherwise
// a cached reduced copy is reused before a new one is made.
ImagePtr RemotePictures::forShownPixels(const ImagePtr& picture, const ShownPart& shown) {
    const auto how = picture ? picture->pixelsToShow(shown) : std::nullopt;
    if (!how) return picture;
    const std::string key = reducedKey(*picture, *how);
    if (auto kept = m_cache.find(key)) return kept;
    auto reduced = picture->reducedTo(*how);
    if (!reduced) return picture;
    m_cache.insert(key, reduced, key.size() + reduced->bytesHeld());
    // The full pixels come back only if some view draws them; till then the kept picture
    // costs its bytes.
    if (picture->discardPixelsLater() && m_cache.find(picture->name()) == picture) {
        m_cache.insert(picture->name(), picture, picture->name().size() + picture->bytesHeld());
    }
    return reduced;
}

void RemoteImageSlot::load(const std::string& url, std::function<void(ImagePtr)> put, RemoteImageCompletion completion,
                           RemotePictures::ShownPixels shown) {
    // Each load gets a fresh token that its callbacks hold weakly. A later load or a cancel
    // releases it, and the earlier callbacks then return without acting.
    m_ask = std::make_shared<int>(0);
    m_url = url;
    std::weak_ptr<int> ask = m_ask;
    ImageDownloadCache::current()->fetch(url, [ask, url, put = std::move(put), completion = std::move(completion),
                                               shown = std::move(shown)](std::optional<std::string> bytes) mutable {
        if (ask.expired()) return;
        // A failed download reports null with kDownloadFailed and never calls put.
        if (!bytes) {
            if (completion) completion(nullptr, kDownloadFailed);
            return;
        }
        RemotePictures::current().decode(
            url, std::move(*bytes), std::move(shown),
            [ask, put = std::move(put), completion = std::move(completion)](const ImagePtr& image) {
                if (ask.expired()) return;
                if (image && put) put(image);
                // Success reports the picture with an empty message; an undecodable reply reports
                // null with kUndecodable.
                if (completion) completion(image, image ? std::string() : kUndecodable);
            });
    });
}

// A fetch or decode already under way still finishes, but its callbacks find the token expired and
// do nothing.
void RemoteImageSlot::cancel() {
    m_ask.reset();
    m_url.clear();
}

} // namespace pf
