#include "media/KeptPicture.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <utility>

namespace KeptPicture {

pf::ImagePtr in(std::string_view body) {
    if (body.size() <= kShortestPicture) return nullptr;
    return pf::Image::fromData(body);
}

std::optional<Kept> read(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto bytes = pf::Files::readFile(path);
    if (!bytes) return std::nullopt;
    auto picture = in(*bytes);
    if (!picture) return std::nullopt;
    return Kept{std::move(*bytes), std::move(picture)};
}

pf::ImagePtr keep(const std::string& path, std::string_view body) {
    auto picture = in(body);
    if (!picture) return nullptr;
    if (!path.empty() && !pf::Files::writeAtomic(path, body)) pf::devLog("picture file could not be written");
    return picture;
}

} // namespace KeptPicture
