#pragma once
// One place a remote picture goes: an image view's picture, or a button's picture for a
// state. The picture comes through the environment's image download cache; only the last
// address asked for may fill the place, so a reused cell never shows the picture of the row
// it showed before.
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageMemoryCache.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

// Runs when the picture asked for is in (error empty), or could not be had (image null and
// the reason in error). An ask superseded before it ended never completes.
using RemoteImageCompletion = std::function<void(const ImagePtr& image, const std::string& error)>;

// Remote pictures of the environment decoded once per address, and their copies reduced to
// the size views show them, in one memory cache bounded by bytes.
class RemotePictures {
public:
    static constexpr size_t kMaxBytes = size_t{16} << 20;

    static std::shared_ptr<RemotePictures> create() { return std::make_shared<RemotePictures>(); }
    static RemotePictures& current();

    // The picture the bytes from url hold, named by the address; decoded only when the one
    // kept for url came from other bytes. nullptr when the bytes are no picture.
    ImagePtr picture(const std::string& url, const std::string& bytes);
    // What a view showing the picture over `shown` pixels keeps: a copy reduced to that size
    // when the picture has twice as many pixels or more along each side (its own decoded
    // pixels are then dropped), else the picture itself.
    ImagePtr forShownPixels(const ImagePtr& picture, Size shown);
    size_t bytes() const { return m_cache.bytes(); }

private:
    ImageMemoryCache m_cache{kMaxBytes};
};

class RemoteImageSlot {
public:
    // Asks for the picture at url; `put` places it once it is in. An ask whose slot is gone,
    // cancelled or asked again is dropped: neither `put` nor the completion runs.
    void load(const std::string& url, std::function<void(ImagePtr)> put, RemoteImageCompletion completion);
    // Drops the pending ask: a picture set by hand wins over one still on its way.
    void cancel();
    // The address last asked for, empty after a cancel.
    const std::string& url() const { return m_url; }

private:
    std::shared_ptr<int> m_ask; // replaced by each ask; the ask's answer holds it weakly
    std::string m_url;
};

} // namespace pf
