// The sample server's pictures in the shapes the screens show them: wallpapers upright, the
// tablet home's tiles named, posters' titles inside every screen's crop, the advertisement
// shaped for the screens it is made for.
#include "sample/SamplePictures.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "tests/sample/SampleChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace sample_pictures_test {

using sample_channel::Channel;
using sample_channel::Reply;

std::shared_ptr<pf::Image> pictureAt(const Channel& c, const std::string& address, const std::string& more = "") {
    const size_t at = address.find("/", address.find("//") + 2);
    if (at == std::string::npos) return nullptr;
    const Reply r = c.get(address.substr(at) + more);
    EXPECT_EQ(r.status, 200) << address;
    return pf::Image::fromData(r.body);
}

// Letters in the sample's paper colour; everything else on the pictures' dark bands is darker.
bool isLetter(const pf::Color& c) { return c.red > 200 && c.green > 195 && c.blue > 180; }

// The columns of letters in the rows from `top` down, as [first, last]; {-1, -1} for none.
std::pair<int, int> letterColumns(const pf::Image& image, int top) {
    int first = -1, last = -1;
    for (int y = top; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (isLetter(image.pixelAt(x, y))) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(SamplePictures, WallpapersAreAsUprightAsTheListSaysTheyAre) {
    Channel c;
    const Reply list = c.get("/mivost/paper", {{"method", "paper"}, {"pagesize", "10"}, {"pageno", "1"}});
    ASSERT_GT(pf::count(pf::member(list.json, "paperlist")), 0u);
    for (const auto& paper : pf::member(list.json, "paperlist")) {
        const pf::Value& a = pf::member(paper, "attachment");
        const double said = pf::numberAt(a, "attachmentheight") / pf::numberAt(a, "attachmentwidth");
        // As the phone's wallpaper list asks for its 280-point row.
        const auto picture = pictureAt(c, pf::textAt(a, "attachmentimgurl"), "&width=560");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), 560);
        EXPECT_NEAR(static_cast<double>(picture->pixelHeight()) / picture->pixelWidth(), said, 0.01);
    }
}

TEST(SamplePictures, APostersTitleLiesInsideWhatTheNarrowestCropKeeps) {
    Channel c;
    // The phone video detail fills 320 x 260 with a 16:9 poster: the middle 69 % shows.
    const double kept = (320.0 / 260.0) / (16.0 / 9.0);
    const Reply list = c.get("/mivost/api", {{"method", "contents"}, {"categoryid", "2"}, {"pageno", "1"}});
    size_t titled = 0;
    for (const auto& item : pf::member(list.json, "list")) {
        const std::string address = pf::textAt(pf::member(item, "attachment"), "attachmentimgurl");
        if (address.empty()) continue;
        const auto poster = pictureAt(c, address, "&width=640");
        ASSERT_TRUE(poster);
        const auto [first, last] = letterColumns(*poster, poster->pixelHeight() * 4 / 5);
        if (first < 0) continue;
        ++titled;
        SCOPED_TRACE(pf::textAt(item, "contentstitle"));
        EXPECT_GE(first, poster->pixelWidth() * (1 - kept) / 2);
        EXPECT_LE(last, poster->pixelWidth() * (1 + kept) / 2);
    }
    EXPECT_GT(titled, 3u);
}

TEST(SamplePictures, TheTabletHomeTilesAreFourScenesEachNamedInTheTilesShape) {
    Channel c;
    const Reply reply = c.get("/mivost/api", {{"method", "firstpageimg"}});
    std::set<std::string> seen;
    int tiles = 0;
    for (const auto& entry : pf::member(reply.json, "firstpageimglist")) {
        const int64_t fid = pf::integerAt(entry, "fid");
        if (fid < 1 || fid > 4) continue;
        ++tiles;
        SCOPED_TRACE(fid);
        const std::string address = pf::textAt(pf::member(entry, "attachment"), "attachmentimgurl");
        const Reply bytes = c.get(address.substr(address.find("/get.mvc/")) + "&width=436");
        const auto tile = pf::Image::fromData(bytes.body);
        ASSERT_TRUE(tile);
        seen.insert(bytes.body);
        EXPECT_NEAR(static_cast<double>(tile->pixelWidth()) / tile->pixelHeight(), 218.0 / 140.0, 0.01);
        // The name, in letters on the lower band, well inside the tile.
        const auto [first, last] = letterColumns(*tile, tile->pixelHeight() * 7 / 10);
        ASSERT_GE(first, 0);
        EXPECT_GT(first, tile->pixelWidth() / 10);
        EXPECT_LT(last, tile->pixelWidth() * 9 / 10);
    }
    EXPECT_EQ(tiles, 4);
    EXPECT_EQ(seen.size(), 4u);
}

TEST(SamplePictures, TheAdvertisementIsShapedForTheScreensOfItsEntryAndShowsTheProgramme) {
    Channel c;
    const Reply list = c.get("/mivost/advertisement", {{"method", "advertisement"}});
    const struct {
        const char* device;
        double aspect; // width over height of the screens it is for
    } cases[] = {{"iphone4", 640.0 / 960}, {"iphone5", 640.0 / 1136}, {"ipad", 1024.0 / 768}};
    for (const auto& want : cases) {
        SCOPED_TRACE(want.device);
        std::string address;
        for (const auto& entry : pf::member(list.json, "advertisementlist"))
            if (pf::textAt(entry, "devicetype") == want.device && address.empty())
                address = pf::textAt(entry, "imageurl");
        ASSERT_FALSE(address.empty());
        const Reply bytes = c.get(address.substr(address.find("/pictures/")));
        EXPECT_GE(bytes.body.size(), 10000u); // what the application keeps
        const auto ad = pf::Image::fromData(bytes.body);
        ASSERT_TRUE(ad);
        EXPECT_NEAR(static_cast<double>(ad->pixelWidth()) / ad->pixelHeight(), want.aspect, 0.01);
        EXPECT_GE(ad->pixelWidth(), want.aspect > 1 ? 1024 : 640);
        const auto [first, last] = letterColumns(*ad, ad->pixelHeight() * 6 / 10);
        EXPECT_GE(first, 0) << "no programme written on it";
    }
}

} // namespace sample_pictures_test
