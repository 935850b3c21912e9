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

RemotePictures& RemotePictures::current() { return *Environment::current().service<RemotePictures>(); }

ImagePtr RemotePictures::picture(const std::string& url, const std::string& bytes) {
    if (auto kept = m_cache.find(url); kept && kept->isDecodedFrom(bytes)) return kept;
    // Named by its address, so that a screen dump says which picture a view shows.
    auto decoded = Image::fromData(bytes, 1, url);
    if (decoded) m_cache.insert(url, decoded, url.size() + decoded->bytesHeld());
    return decoded;
}

ImagePtr RemotePictures::forShownPixels(const ImagePtr& picture, Size shown) {
    if (!picture || picture->isEmpty() || !(shown.width > 0) || !(shown.height > 0)) return picture;
    const int w = picture->pixelWidth();
    const int h = picture->pixelHeight();
    // One factor for both sides keeps the picture's proportions and its size in points.
    const double k = std::max(shown.width / w, shown.height / h);
    if (!(k <= 0.5)) return picture;
    const int rw = std::max(1, static_cast<int>(std::lround(w * k)));
    const int rh = std::max(1, static_cast<int>(std::lround(h * k)));
    const std::string key = picture->name() + "\n" + std::to_string(picture->serial()) + "\n" + std::to_string(rw) +
                            "x" + std::to_string(rh);
    if (auto kept = m_cache.find(key)) return kept;
    auto reduced = picture->reducedTo(rw, rh);
    if (!reduced) return picture;
    m_cache.insert(key, reduced, key.size() + reduced->bytesHeld());
    // The full pixels come back only if some view draws them; till then the kept picture
    // costs its bytes.
    if (picture->discardPixels() && m_cache.find(picture->name()) == picture) {
        m_cache.insert(picture->name(), picture, picture->name().size() + picture->bytesHeld());
    }
    return reduced;
}

void RemoteImageSlot::load(const std::string& url, std::function<void(ImagePtr)> put,
                           RemoteImageCompletion completion) {
    m_ask = std::make_shared<int>(0);
    m_url = url;
    std::weak_ptr<int> ask = m_ask;
    ImageDownloadCache::current()->fetch(
        url, [ask, url, put = std::move(put), completion = std::move(completion)](std::optional<std::string> bytes) {
            if (ask.expired()) return;
            ImagePtr image = bytes ? RemotePictures::current().picture(url, *bytes) : nullptr;
            if (image && put) put(image);
            if (completion) completion(image, image ? std::string() : bytes ? kUndecodable : kDownloadFailed);
        });
}

void RemoteImageSlot::cancel() {
    m_ask.reset();
    m_url.clear();
}

} // namespace pf
