#pragma once
// One place a remote picture goes: an image view's picture, or a button's picture for a
// state. The picture comes through the environment's image download cache; only the last
// address asked for may fill the place, so a reused cell never shows the picture of the row
// it showed before.
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/ImageMemoryCache.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pf {

// Runs when the picture asked for is in (error empty), or could not be had (image null and
// the reason in error). An ask superseded before it ended never completes.
using RemoteImageCompletion = std::function<void(const ImagePtr& image, const std::string& error)>;

// Remote pictures of the environment decoded once per address, and their copies reduced to
// the size views show them, in one memory cache bounded by bytes. Used on the main thread
// only; decodes run on its queue's worker.
class RemotePictures {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr size_t kMaxBytes = size_t{16} << 20;
    using ShownPixels = ImageDecodeQueue::ShownPixels;

    static std::shared_ptr<RemotePictures> create();
    static RemotePictures& current();
    explicit RemotePictures(Token);

    // The picture the bytes from url hold, named by the address; decoded only when the one
    // kept for url came from other bytes. nullptr when the bytes are no picture. With
    // `shown`, the copy a view showing that of it keeps (see forShownPixels), made
    // right after the decode so that the whole pixels go at once.
    ImagePtr picture(const std::string& url, const std::string& bytes, const ShownPixels& shown = nullptr);
    // The same, answered at once when the picture kept for url came from these bytes, else on
    // a later turn, decoded on the worker (and reduced there for a view showing `shown` of
    // it, when given). Asks for one address and bytes while its decode runs share it.
    void decode(const std::string& url, std::string bytes, ShownPixels shown, std::function<void(ImagePtr)> done);
    // Bytes of no address, decoded on the worker into a picture kept nowhere; `done` runs on
    // a later turn, unless the environment ends first.
    void decodeUnkept(std::shared_ptr<const std::string> bytes, std::function<void(ImagePtr)> done);
    // A file read and decoded on the worker into a picture kept nowhere: `done` gets the bytes
    // read (null when the file could not be) and the picture (null when they are none), on a
    // later turn, unless the environment ends first.
    void readUnkept(std::string path,
                    std::function<void(std::shared_ptr<const std::string> bytes, ImagePtr picture)> done);
    // That decode taken back for a picture needed now (see ImageDecodeQueue::claim): the
    // worker's picture (nullptr when the bytes are no picture), or nullopt to decode it here.
    std::optional<ImagePtr> claimUnkept(const std::shared_ptr<const std::string>& bytes);
    size_t decodesInFlight() const { return m_queue.inFlight(); }
    // What a view showing `shown` of the picture keeps: the copy Image::pixelsToShow names
    // (the picture's own decoded pixels are then dropped), else the picture itself.
    ImagePtr forShownPixels(const ImagePtr& picture, const ShownPart& shown);
    size_t bytes() const { return m_cache.bytes(); }
    // Frees the pixels on the worker (see ImageDecodeQueue::release).
    void release(std::vector<uint8_t> pixels) { m_queue.release(std::move(pixels)); }

private:
    struct Decoding {
        std::shared_ptr<ImageDecodeQueue::Job> job;
        std::vector<std::function<void(ImagePtr)>> waiting;
    };
    static std::string reducedKey(const Image& picture, const Image::Reduction& how);
    void decoded(const std::string& url, const std::shared_ptr<Decoding>& decoding, ImageDecodeQueue::Decoded result);

    ImageMemoryCache m_cache{kMaxBytes};
    std::unordered_map<std::string, std::shared_ptr<Decoding>> m_decoding; // by address
    ImageDecodeQueue m_queue;                                              // last: joined first
};

class RemoteImageSlot {
public:
    // Asks for the picture at url; `put` places it once it is in. An ask whose slot is gone,
    // cancelled or asked again is dropped: neither `put` nor the completion runs. `shown`,
    // when given, lets the decode make the copy the view keeps.
    void load(const std::string& url, std::function<void(ImagePtr)> put, RemoteImageCompletion completion,
              RemotePictures::ShownPixels shown = nullptr);
    // Drops the pending ask: a picture set by hand wins over one still on its way.
    void cancel();
    // The address last asked for, empty after a cancel.
    const std::string& url() const { return m_url; }

private:
    std::shared_ptr<int> m_ask; // replaced by each ask; the ask's answer holds it weakly
    std::string m_url;
};

} // namespace pf
