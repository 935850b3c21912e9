/*
 * Each worker callback holds a weak token from LastAsk::next and does nothing once a newer ask or
 * a drop expires it. showOrFetch falls back to fetch whenever a read gives no usable picture, and
 * keep writes a decoded body to the file before it reports it.
 */
#include "media/KeptPicture.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RemoteImageSlot.h"

#include <utility>

namespace KeptPicture {

namespace {
// The body must be strictly longer than the limit, so a body of exactly 499 bytes fails.
bool longEnough(const std::string& bytes) { return bytes.size() > kShortestPicture; }
} // namespace

void showOrFetch(const std::string& path, LastAsk& ask, std::function<void(const Kept&)> show,
                 std::function<void()> fetch) {
    if (path.empty() || !pf::Files::exists(path)) {
        // Dropping the ask expires any read still pending, so only this fetch answers.
        ask.drop();
        fetch();
        return;
    }
    pf::RemotePictures::current().readUnkept(path, [ask = ask.next(), show = std::move(show), fetch = std::move(fetch)](
                                                       std::shared_ptr<const std::string> bytes, pf::ImagePtr picture) {
        if (ask.expired()) return;
        // A failed read, a failed decode or a file that is too short all lead to a new fetch.
        if (!bytes || !picture || !longEnough(*bytes)) {
            fetch();
            return;
        }
        show(Kept{std::move(bytes), std::move(picture)});
    });
}

void keep(const std::string& path, std::string body, LastAsk& ask,
          std::function<void(const std::optional<Kept>&)> done) {
    auto guarded = [ask = ask.next(), done = std::move(done)](const std::optional<Kept>& kept) {
        if (!ask.expired()) done(kept);
    };
    if (!longEnough(body)) {
        // Posted so that done runs on a later turn of the loop, never inside keep, even when the
        // body is rejected at once.
        pf::Environment::current().runLoop().post([guarded = std::move(guarded)] { guarded(std::nullopt); });
        return;
    }
    auto bytes = std::make_shared<const std::string>(std::move(body));
    pf::RemotePictures::current().decodeUnkept(
        bytes, [path, bytes, guarded = std::move(guarded)](const pf::ImagePtr& picture) {
            if (!picture) {
                guarded(std::nullopt);
                return;
            }
            // Kept whether or not the screen still waits: the next one finds it.
            if (!path.empty() && !pf::Files::writeAtomic(path, *bytes)) pf::devLog("picture file could not be written");
            guarded(Kept{bytes, picture});
        });
}

} // namespace KeptPicture
