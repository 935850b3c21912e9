#include "platform/ui/RemoteImageSlot.h"

#include "platform/ui/ImageDownloadCache.h"

#include <optional>
#include <utility>

namespace pf {

namespace {
constexpr const char* kDownloadFailed = "the picture could not be downloaded";
constexpr const char* kUndecodable = "the reply is not a picture";

// Named by its address, so that a screen dump says which picture a view shows.
ImagePtr decode(const std::string& bytes, const std::string& url) { return Image::fromData(bytes, 1, url); }
} // namespace

void RemoteImageSlot::load(const std::string& url, std::function<void(ImagePtr)> put,
                           RemoteImageCompletion completion) {
    m_ask = std::make_shared<int>(0);
    m_url = url;
    std::weak_ptr<int> ask = m_ask;
    ImageDownloadCache::current()->fetch(
        url, [ask, url, put = std::move(put), completion = std::move(completion)](std::optional<std::string> bytes) {
            if (ask.expired()) return;
            ImagePtr image = bytes ? decode(*bytes, url) : nullptr;
            if (image && put) put(image);
            if (completion) completion(image, image ? std::string() : bytes ? kUndecodable : kDownloadFailed);
        });
}

void RemoteImageSlot::cancel() {
    m_ask.reset();
    m_url.clear();
}

} // namespace pf
