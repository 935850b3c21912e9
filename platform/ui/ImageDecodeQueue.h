#pragma once
// Picture bytes decoded on a worker thread, and reduced there to the sizes views show them at.
// The worker gets the bytes and hands back new pictures no one else holds; the run loop
// delivers them on the main thread, which alone places them. While decodes are under way the
// queue is busy: the loop neither sleeps past a finished one nor counts as idle. A queue that
// goes mid-decode does not wait for it: the worker finishes alone and its answer is dropped.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pf {

class ImageDecodeQueue final : public RunLoopSource {
public:
    // What a view shows of a picture of the given size in points. Runs on the worker: it may
    // use only what it holds by value.
    using ShownPixels = std::function<ShownPart(Size pictureSize)>;
    struct Reduced {
        Image::Reduction how;
        ImagePtr picture;
    };
    struct Decoded {
        ImagePtr picture; // nullptr when the bytes are no picture
        // The bytes decoded: a file's as the worker read them (null when it could not).
        std::shared_ptr<const std::string> source;
        std::vector<Reduced> reduced; // copies of what views show; the picture's own pixels
                                      // are then dropped
    };
    class Job;

    // At most this many decodes are handed to the worker at once; later asks wait their turn.
    static constexpr size_t kMaxHanded = 32;

    explicit ImageDecodeQueue(RunLoop& loop);
    ~ImageDecodeQueue() override; // the worker stops; answers still due are dropped
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    // Decodes the bytes into a picture named `name`; `done` runs on the main thread, on a
    // later turn of the loop.
    std::shared_ptr<Job> decode(std::string name, std::shared_ptr<const std::string> bytes,
                                std::function<void(Decoded)> done);
    // The same for the bytes of a file, read on the worker too.
    std::shared_ptr<Job> decodeFile(std::string path, std::function<void(Decoded)> done);
    // Asks the running job for a copy at a size shown too; false when the worker is past
    // reducing it.
    bool addShown(Job& job, ShownPixels shown);
    // Takes back the decode of these bytes for a caller that needs the picture now: its
    // answer, waited for if the worker is on it, or nullopt when the worker had not begun
    // (the caller decodes it then) or no such decode is asked for. `done` is not called.
    std::optional<Decoded> claim(const std::shared_ptr<const std::string>& bytes);
    // Frees the pixels on the worker: a large picture leaving the screen costs the frame
    // nothing. Small ones are freed at once.
    void release(std::vector<uint8_t> pixels);
    // Decodes asked for and not yet delivered.
    size_t inFlight() const override { return m_inFlight; }

    void poll(double maxWait) override;
    bool busy() const override { return m_inFlight > 0; }
    bool settle() override;
    // Workers let go mid-decode by their queues that have not ended yet, process-wide.
    static int workersLetGo();

private:
    struct Shared; // what the queue and its worker share
    std::shared_ptr<Job> queue(std::shared_ptr<Job> job);
    void hand(std::shared_ptr<Job> job);
    void startWorker();          // m_shared->mutex held
    friend struct WorkerHandoff; // polls and settles through these
    bool underWay() const;
    bool ready() const; // under the hand-off's lock
    bool deliver();     // true when something was delivered
    void handBacklog();
    static void work(const std::shared_ptr<Shared>& shared);

    RunLoop& m_loop;
    size_t m_inFlight = 0;                      // main thread
    size_t m_handed = 0;                        // main thread: given to the worker, not delivered
    std::deque<std::shared_ptr<Job>> m_backlog; // main thread: waiting for room

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker; // started by the first decode
};

class ImageDecodeQueue::Job {
public:
    Job(std::string named, std::shared_ptr<const std::string> from, std::function<void(Decoded)> then,
        std::string file = {})
        : name(std::move(named)), bytes(std::move(from)), path(std::move(file)), done(std::move(then)) {}

    const std::string name;
    const std::shared_ptr<const std::string> bytes; // null for a file's
    const std::string path;                         // the file read on the worker, without bytes

private:
    friend class ImageDecodeQueue;
    std::function<void(Decoded)> done; // main thread only
    // Under the queue's mutex until the worker hands the job back.
    std::vector<ShownPixels> shown;
    bool reducing = false;
    Decoded decoded;
};

} // namespace pf
