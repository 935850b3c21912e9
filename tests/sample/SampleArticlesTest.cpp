// The sample channel's items each read as their own text, a search finds what titles and
// texts say, and the lists' first items are today's.
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "sample/SamplePictures.h"
#include "tests/sample/SampleChannel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sample_articles_test {

using sample_channel::Channel;
using sample_channel::Fields;
using sample_channel::Reply;

// Asks for an item's text at width 640 and percent-decodes it; a missing field or a text that
// fails to decode gives "".
std::string textOf(const Channel& c, const std::string& id) {
    const Reply r = c.get("/mivost/api", {{"method", "description"}, {"contentsid", id}, {"width", "640"}});
    return pf::percentDecode(pf::textAt(r.json, "description")).value_or("");
}

// Returns the found ids in reply order; size is the page size, page the 1-based page number.
std::vector<std::string> searched(const Channel& c, const std::string& keyword, const std::string& category,
                                  const std::string& page, const std::string& size = "20") {
    const Reply r = c.get("/mivost/api", {{"method", "searchcontentsbykeyword"},
                                          {"pagesize", size},
                                          {"pageno", page},
                                          {"contentstitle", keyword},
                                          {"categoryid", category}});
    // The EXPECT is counted against whichever test called this, so every search also checks the
    // reply's result code.
    EXPECT_EQ(pf::textAt(r.json, "result"), "1000");
    std::vector<std::string> ids;
    for (const auto& item : pf::member(r.json, "list")) ids.push_back(pf::textAt(item, "contentsid"));
    return ids;
}

TEST(SampleArticles, EveryItemOfAListReadsAsItsOwnText) {
    Channel c;
    for (const char* category : {"4", "1", "2", "3", "7"}) {
        // The first page of each category's list, including its carousel part.
        const Reply list = c.get("/mivost/api", {{"method", "contents"}, {"categoryid", category}, {"pageno", "1"}});
        std::set<std::string> texts, titles;
        for (const char* part : {"lunbolist", "list"}) {
            for (const auto& item : pf::member(list.json, part)) {
                const std::string text = textOf(c, pf::textAt(item, "contentsid"));
                // Every item's text must hold HTML paragraphs; the title in the message shows
                // which item failed.
                EXPECT_NE(text.find("<p>"), std::string::npos) << pf::textAt(item, "contentstitle");
                texts.insert(text);
                titles.insert(pf::textAt(item, "contentstitle"));
            }
        }
        EXPECT_GT(titles.size(), 0u) << category;
        // Equal counts of distinct texts and titles: two titles may not share a text, and one
        // title shown under two ids must give one text.
        EXPECT_EQ(texts.size(), titles.size()) << category; // the carousel shows some under a second id
    }
    EXPECT_NE(textOf(c, "1066").find("程砚秋"), std::string::npos);
    EXPECT_EQ(textOf(c, "10067"), textOf(c, "1067")); // a continued item goes on with its original
    // An unknown id yields no text.
    EXPECT_EQ(textOf(c, "99999"), "");
}

TEST(SampleArticles, ASearchFindsTitlesAndTextsOfTheAskedCategoryInPages) {
    Channel c;
    const auto all = searched(c, "锁麟囊", "0", "1");
    EXPECT_NE(std::find(all.begin(), all.end(), "1002"), all.end()); // by its title
    EXPECT_NE(std::find(all.begin(), all.end(), "1066"), all.end()); // by its title and text
    for (const auto& id : all) {
        // No width here: each hit's text is fetched without one and must contain the keyword.
        const Reply r = c.get("/mivost/api", {{"method", "description"}, {"contentsid", id}});
        EXPECT_NE(pf::percentDecode(pf::textAt(r.json, "description")).value_or("").find("锁麟囊"), std::string::npos)
            << id;
    }
    const auto videos = searched(c, "锁麟囊", "2", "1");
    // Category 2 alone must find this one item.
    EXPECT_EQ(videos, std::vector<std::string>{"1002"});

    const auto first = searched(c, "京剧", "0", "1", "3");
    const auto second = searched(c, "京剧", "0", "2", "3");
    // Pages of size 3: both first pages are full and they must differ, so paging moves on through
    // the hits.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_NE(first, second);
    // A second page of a one-hit search is empty.
    EXPECT_TRUE(searched(c, "锁麟囊", "2", "2").empty());
    // An empty keyword finds nothing rather than everything.
    EXPECT_TRUE(searched(c, "", "0", "1").empty());
    EXPECT_TRUE(searched(c, "没有这出戏", "0", "1").empty());
}

TEST(SampleArticles, AListsFirstItemsAreOfToday) {
    Channel c;
    // The current time in milliseconds, the unit of contentsdate.
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() * 1000;
    const Reply list = c.get("/mivost/api", {{"method", "contents"}, {"categoryid", "1"}, {"pageno", "1"}});
    const double newest =
        static_cast<double>(pf::integerAt(pf::element(pf::member(list.json, "list"), 0), "contentsdate"));
    // The newest item must lie within the past hour and, by the next check, not in the future.
    EXPECT_LT(now - newest, 3600 * 1000.0);
    EXPECT_GE(now - newest, 0);
}

// The local day of a server time text in milliseconds, as the lists show it.
std::string dayOf(double seconds) {
    // The fraction is dropped in the cast to whole seconds, and the day is taken in the local
    // zone.
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Room for the eight digits of YYYYMMDD and the terminating NUL.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

// Reads an integer millisecond field and turns it into seconds, keeping the fraction.
double secondsOf(const pf::Value& row, const char* field) {
    return static_cast<double>(pf::integerAt(row, field)) / 1000;
}

TEST(SampleArticles, TheFirstRowsOfEveryListAndVoteAreOfTodayAndTheRestOlder) {
    Channel c;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string today = dayOf(now);
    const std::vector<std::pair<Fields, std::pair<const char*, const char*>>> lists{
        {{{"method", "contents"}, {"categoryid", "1"}, {"pagesize", "10"}, {"pageno", "1"}}, {"list", "contentsdate"}},
        {{{"method", "contents"}, {"categoryid", "4"}, {"pagesize", "10"}, {"pageno", "1"}}, {"list", "contentsdate"}},
        {{{"method", "vote"}, {"pagesize", "10"}, {"pageno", "1"}}, {"votelist", "datetime"}},
    };
    for (const auto& [query, list] : lists) {
        const pf::Value rows = pf::member(c.get("/mivost/api", query).json, list.first);
        // At least four rows, so rows[3] below exists.
        ASSERT_GE(pf::count(rows), 4u) << list.first;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(dayOf(secondsOf(rows[i], list.second)), today) << list.first << i;
            // A row may lie at most one second after the test's clock.
            EXPECT_LE(secondsOf(rows[i], list.second), now + 1);
        }
        // The fourth row belongs to another day.
        EXPECT_NE(dayOf(secondsOf(rows[3], list.second)), today) << list.first;
        // Each row must be strictly older than the one before, so no two share a time.
        for (size_t i = 1; i < pf::count(rows); ++i)
            EXPECT_LT(secondsOf(rows[i], list.second), secondsOf(rows[i - 1], list.second));
    }
}

TEST(SampleArticles, TheGuidesProgrammesAreOfTheAskedDayOrToday) {
    Channel c;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Each pair is an asked day and the day whose programmes must come back; an empty, malformed
    // or impossible day falls back to today.
    for (const auto& [asked, day] : std::vector<std::pair<std::string, std::string>>{{dayOf(now), dayOf(now)},
                                                                                     {"20260301", "20260301"},
                                                                                     {"", dayOf(now)},
                                                                                     {"2026-3-1", dayOf(now)},
                                                                                     {"99999999", dayOf(now)}}) {
        const Reply r = c.get("/epg/epginfo", {{"serviceId", "kivu"}, {"c", "mivost"}, {"d", asked}});
        const pf::Value programmes = pf::member(pf::member(r.json, "mivost"), "program");
        // More than two programmes per day.
        ASSERT_GT(pf::count(programmes), 2u) << asked;
        for (size_t i = 0; i < pf::count(programmes); ++i) {
            const pf::Value& p = programmes[i];
            EXPECT_EQ(dayOf(secondsOf(p, "st")), day) << asked;
            const auto t = static_cast<std::time_t>(secondsOf(p, "st"));
            std::tm tm{};
            localtime_r(&t, &tm);
            char at[8];
            // "HH:MM" plus its NUL fits the 8-byte buffer.
            std::strftime(at, sizeof at, "%H:%M", &tm);
            EXPECT_EQ(pf::textAt(p, "showTime"), at);
            if (i + 1 < pf::count(programmes)) {
                // Each programme ends where the next starts, so the day's schedule has no gaps or
                // overlaps.
                EXPECT_EQ(pf::textAt(p, "et"), pf::textAt(programmes[i + 1], "st"));
            }
        }
    }
}

TEST(SampleArticles, AVideosPosterCarriesItsTitleAlongItsFootAnArticlesOrACarouselsPictureNone) {
    Channel c;
    for (const auto& [item, titled] :
         std::vector<std::pair<std::string, bool>>{{"1037", true}, {"1004", false}, {"1035", false}}) {
        const std::string name = "art" + item + ".png";
        // The served picture is compared with the sample's own picture at the same 640-pixel
        // width.
        const auto served = pf::Image::fromData(c.get("/get.mvc/getTheImage?fileName=" + name + "&width=640").body);
        const auto plain = pf::Image::fromData(*sample::SamplePictures::picture(name, 640));
        ASSERT_TRUE(served && plain) << item;
        ASSERT_EQ(served->pixelWidth(), 640);
        ASSERT_EQ(served->pixelHeight(), plain->pixelHeight());
        // The foot is the bottom fifth: at 360 pixels high it starts at row 288, leaving 72 rows.
        const int foot = served->pixelHeight() * 4 / 5;
        size_t changedAbove = 0, changedFoot = 0;
        for (int y = 0; y < served->pixelHeight(); ++y) {
            for (int x = 0; x < served->pixelWidth(); ++x) {
                const bool same = served->pixelAt(x, y) == plain->pixelAt(x, y);
                (y < foot ? changedAbove : changedFoot) += same ? 0 : 1;
            }
        }
        // Nothing above the foot may differ from the plain picture.
        EXPECT_EQ(changedAbove, 0u) << item;
        // The band darkens the whole foot; the letters are light on it.
        const size_t footPixels = static_cast<size_t>(served->pixelWidth() * (served->pixelHeight() - foot));
        if (titled) {
            // The darkening band must change more than half the foot's pixels.
            EXPECT_GT(changedFoot, footPixels / 2) << item;
            size_t light = 0;
            for (int y = foot; y < served->pixelHeight(); ++y)
                for (int x = 0; x < served->pixelWidth(); ++x) light += served->pixelAt(x, y).red > 0.85 ? 1 : 0;
            EXPECT_GT(light, 200u) << item;
        } else {
            // Pictures without a title come back unchanged in the foot as well.
            EXPECT_EQ(changedFoot, 0u) << item;
        }
    }
}

uint32_t pngWidth(const std::string& bytes) {
    // Returns 0 unless there are at least 24 bytes and bytes 1 to 3 read "PNG", as the PNG
    // signature has them.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return 0;
    uint32_t w = 0;
    // The width is read big-endian from bytes 16 to 19 of the header; bytes 00 00 01 7C give 380.
    for (size_t i = 16; i < 20; ++i) w = (w << 8) | static_cast<unsigned char>(bytes[i]);
    return w;
}

TEST(SampleArticles, EveryItemHasItsOwnPictureDrawnAtTheAskedWidth) {
    Channel c;
    const Reply list = c.get("/mivost/api", {{"method", "contents"}, {"categoryid", "1"}, {"pageno", "1"}});
    std::set<std::string> pictures;
    for (const auto& item : pf::member(list.json, "list")) {
        const std::string address = pf::textAt(pf::member(item, "attachment"), "attachmentimgurl");
        // Keeps the path from "/get.mvc/" on, so the request goes to the test channel whatever
        // host the address names.
        const std::string path = address.substr(address.find("/get.mvc/"));
        const Reply picture = c.get(path + "&width=380");
        EXPECT_EQ(picture.status, 200) << path;
        EXPECT_EQ(pngWidth(picture.body), 380u) << path;
        pictures.insert(picture.body);
    }
    // As many distinct pictures as list items, so no two items share a picture.
    EXPECT_EQ(pictures.size(), pf::count(pf::member(list.json, "list")));
    // Empty, zero, negative, overflowing and non-numeric widths all fall back to 640.
    for (const char* width : {"", "0", "-5", "99999999999999999999", "abc"})
        EXPECT_EQ(pngWidth(c.get("/get.mvc/getTheImage?fileName=art1001.png&width=" + std::string(width)).body), 640u)
            << width;
    // A file name holding dots and an encoded slash is answered with 404.
    EXPECT_EQ(c.get("/get.mvc/getTheImage?fileName=art..%2F1.png").status, 404);
    // Head pictures are square faces, wallpapers stages, both drawn too.
    const Reply head = c.get("/pictures/opera_red.png?width=96");
    EXPECT_EQ(pngWidth(head.body), 96u);
    // Bytes 20 to 23 hold the height, so equal bytes mean the picture is square.
    EXPECT_EQ(head.body.substr(20, 4), head.body.substr(16, 4)); // as high as wide
    const Reply wallpaper = c.get("/get.mvc/getTheImage?fileName=wallpaper_gold.jpg&width=436");
    EXPECT_EQ(wallpaper.status, 200);
    EXPECT_EQ(wallpaper.body.substr(0, 2), "\xFF\xD8"); // a JPEG
}

} // namespace sample_articles_test
