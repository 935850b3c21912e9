#include "platform/services/PhotoAlbum.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Image.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace photo_album_test {

pf::ImagePtr picture(int side) {
    return std::make_shared<pf::Image>(side, side, 1, std::vector<uint8_t>(static_cast<size_t>(side * side * 4), 200),
                                       "photo", "");
}

TEST(PhotoAlbum, ASaveNeverReplacesAPictureThatIsThere) {
    tk::TestEnvironment te;
    auto& album = pf::PhotoAlbum::shared();
    int saved = 0;
    auto note = [&](const std::optional<pf::PhotoAlbumError>& e) { saved += e ? 0 : 1; };
    for (int side : {2, 3, 4}) album.saveImage(picture(side), note);
    te.advance(0);
    ASSERT_EQ(saved, 3);
    const std::vector<std::string> first = album.savedFiles();
    ASSERT_EQ(first.size(), 3u);
    const std::string newest = *pf::Files::readFile(first[2]);

    // With one removed, the count names a picture that is still there.
    ASSERT_EQ(std::remove(first[0].c_str()), 0);
    album.saveImage(picture(5), note);
    te.advance(0);
    EXPECT_EQ(saved, 4);
    const std::vector<std::string> now = album.savedFiles();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[1], first[2]);
    EXPECT_EQ(pf::Files::readFile(first[2]), newest);
    EXPECT_EQ(pf::Image::fromFile(now[2])->pixelWidth(), 5);
}

} // namespace photo_album_test
