#include "widgets/RemotePictureView.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ImageCacheWriter.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/Screen.h"

namespace {

bool remotePictureOnePixelPerPoint(pf::Size mode) {
    auto is = [&](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024);
}

} // namespace

int remotePictureWidth(double pointWidth) {
    const bool single = remotePictureOnePixelPerPoint(pf::Screen::mainScreen().currentModeSize());
    return static_cast<int>(single ? pointWidth : pointWidth * 2);
}

std::string remotePictureCachePath(const std::string& guid, const std::string& url, int width) {
    // Without a guid the address names the file, so different pictures of one width never
    // share it. The dot keeps guid and width apart ("x1" at 640 against "x16" at 40): no
    // safe name holds one.
    const std::string name = guid.empty() ? pf::md5Hex(url) : pf::Files::safeName(guid);
    return pf::Paths::join(pf::Paths::tmp(), name + "." + std::to_string(width));
}

pf::ImageCacheWriter& remotePictureFiles() { return pf::ImageDownloadCache::current()->writer(); }

pf::ImagePtr remotePictureCached(const std::string& path, const pf::RemotePictures::ShownPixels& shown) {
    auto& pictures = pf::RemotePictures::current();
    if (auto queued = remotePictureFiles().queued(path)) return pictures.picture(path, *queued, shown);
    if (auto bytes = pf::Files::readFile(path)) return pictures.picture(path, *bytes, shown);
    return nullptr;
}
