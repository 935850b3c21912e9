/*
 * Checks QBUtil's helpers inside a test environment with a virtual clock. They cover byte counts
 * and durations as text, decimals cut without rounding, and the size of the image download cache
 * plus the temporary directory. They also cover dates relative to the local day, UUIDs,
 * reachability, colours, centre-cropped image scaling, and the link markup and rich text label
 * built from user text. The fixture's setNow and local read local times in the default zone, so
 * each date test sets the zone before calling them. bands builds the striped pictures the scaling
 * test inspects, and link builds the expected anchor markup.
 */
#include "data/QBUtil.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/RichTextLabel.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace qb_util_test {

class QBUtilTest : public ::testing::Test {
protected:
    // Sets the virtual now to a local time of the default zone.
    void setNow(int y, int mo, int d, int h, int mi) { clock().set(local(y, mo, d, h, mi)); }
    // Turns local calendar fields into seconds of the default zone, so the same fields give
    // different seconds after the zone changes.
    static double local(int y, int mo, int d, int h, int mi) { return pf::Calendar::date({y, mo, d, h, mi, 0, 0}); }
    // The test environment's clock is a VirtualClock, which this cast relies on so tests can set
    // now.
    pf::VirtualClock& clock() { return static_cast<pf::VirtualClock&>(env.env().clock()); }

    tk::TestEnvironment env;
};

// Units step by 1000, not 1024: b up to 1000, then kb, MB and GB. Values are cut, not rounded, so
// 1999999 gives 1.9MB. Past 1000GB a fixed text is shown instead.
TEST_F(QBUtilTest, SizeTexts) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0b"},
        {1000, "1000b"},
        {1001, "1kb"},
        {1560000, "1.5MB"},
        {1999999, "1.9MB"},
        {1000000, "1000kb"},
        {2500000000LL, "2.5GB"},
        {1000000000000LL, "1000GB"},
        {1000000000001LL, "大于1TB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(QBUtil::calculateSize(c.bytes), c.text);
    }
}

// Cuts downward rather than rounding, so -1.25 at one place gives -1.3. Trailing zeros and a bare
// point are dropped: 2.0 gives 2, and 1.5001 at three places gives 1.5.
TEST_F(QBUtilTest, NotRoundingCutsWithoutTrailingZeros) {
    struct Case {
        double value;
        int places;
        const char* text;
    };
    const Case cases[] = {
        {2.0, 1, "2"},      {1.56, 1, "1.5"}, {0.29, 2, "0.29"},  {1.23456, 3, "1.234"},   {1.9999, 3, "1.999"},
        {1.5001, 3, "1.5"}, {0, 3, "0"},      {-1.25, 1, "-1.3"}, {123456.7, 0, "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(QBUtil::notRounding(c.value, c.places), c.text);
    }
}

TEST_F(QBUtilTest, CacheSizeCountsTheImageCacheAndTheTemporaryDirectory) {
    EXPECT_EQ(QBUtil::getSystemImageCacheSize(), "0 B");

    // A file directly in the temporary directory counts its full 900 bytes.
    ASSERT_TRUE(pf::Files::writeAtomic(pf::Paths::join(pf::Paths::tmp(), "guid150"), std::string(900, 'x')));
    EXPECT_EQ(QBUtil::getSystemImageCacheSize(), "900 B");

    ASSERT_TRUE(pf::ImageDownloadCache::current()->store("http://127.0.0.1/p.jpg", std::string(1234, 'y')));
    // Bytes are summed and shown in thousands with three cut places: 900 plus 1234 cached bytes is
    // 2134, shown as 2.134 K.
    EXPECT_EQ(QBUtil::getSystemImageCacheSize(), "2.134 K");

    // A folder counts its own entry, not what it holds.
    const std::string folder = pf::Paths::join(pf::Paths::tmp(), "sub");
    ASSERT_TRUE(pf::Files::writeAtomic(pf::Paths::join(folder, "big"), std::string(5000000, 'z')));
    uint64_t folderSize = 0;
    for (const auto& entry : pf::Files::directoryEntrySizes(pf::Paths::tmp())) {
        if (entry.name == "sub") folderSize = entry.size;
    }
    // The folder's own entry must be far smaller than the five million bytes inside it, or the
    // next expectation could not show that the contents are skipped.
    ASSERT_LT(folderSize, 100000u);
    EXPECT_EQ(QBUtil::getSystemImageCacheSize(), QBUtil::notRounding((2134.0 + double(folderSize)) / 1000, 3) + " K");

    ASSERT_TRUE(pf::Files::removeRecursive(folder));
    ASSERT_TRUE(pf::Files::writeAtomic(pf::Paths::join(pf::Paths::tmp(), "big"), std::string(1234567, 'z')));
    // After the folder is removed: 900 + 1234 + 1234567 = 1236701 bytes, which cut to three places
    // in millions is 1.236 M.
    EXPECT_EQ(QBUtil::getSystemImageCacheSize(), "1.236 M");
}

// Fractions of a second are cut: 59.99 gives 00:00:59 and 3661.9 gives 01:01:01. Each field has
// two digits.
TEST_F(QBUtilTest, DurationTexts) {
    EXPECT_EQ(QBUtil::getTimeString(0), "00:00:00");
    EXPECT_EQ(QBUtil::getTimeString(59.99), "00:00:59");
    EXPECT_EQ(QBUtil::getTimeString(3661.9), "01:01:01");
    EXPECT_EQ(QBUtil::getTimeString(36000), "10:00:00");
}

TEST_F(QBUtilTest, DateTextsEightHoursEastOfUTC) {
    pf::TimeZone::setDefault("GMT+08:00");
    // Now is 07:00 at UTC+8, which is 23:00 UTC on the previous day. Yesterday must therefore be
    // judged by the local day, not the UTC day.
    setNow(2026, 12, 14, 7, 0);
    struct Case {
        double date;
        const char* text;
    };
    const Case cases[] = {
        {local(2026, 12, 14, 6, 30), "今天06:30"},
        {local(2026, 12, 14, 23, 59), "今天23:59"},
        // The same UTC day as now, but the local day before: yesterday.
        {local(2026, 12, 13, 23, 0), "昨天23:00"},
        {local(2026, 12, 13, 7, 0), "昨天07:00"},
        {local(2026, 12, 13, 0, 0), "昨天00:00"},
        {local(2026, 12, 12, 23, 59), "2026/12/12 23:59"},
        {local(2025, 1, 2, 3, 4), "2025/01/02 03:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QBUtil::compareDate(c.date), c.text);
    }
    // A list row shows the time on the local day, else the month and day.
    EXPECT_EQ(QBUtil::rowTimeText(local(2026, 12, 14, 6, 30)), "06:30");
    EXPECT_EQ(QBUtil::rowTimeText(local(2026, 12, 13, 23, 0)), "12-13");
    EXPECT_EQ(QBUtil::rowTimeText(local(2025, 1, 2, 3, 4)), "01-02");
    EXPECT_EQ(QBUtil::formatDate(local(2026, 3, 5, 9, 8), true), "2026/03/05 09:08");
    EXPECT_EQ(QBUtil::formatDate(local(2026, 3, 5, 9, 8), false), "09:08");
    // getLocalNowDateString prints the virtual now in the default zone. getLocalNowDate is now
    // shifted by that zone's offset, here eight hours.
    EXPECT_EQ(QBUtil::getLocalNowDateString(), "2026-12-14 07:00:00");
    EXPECT_DOUBLE_EQ(QBUtil::getLocalNowDate(), clock().now() + 8 * 3600);
}

TEST_F(QBUtilTest, DateTextsFiveHoursWestOfUTC) {
    pf::TimeZone::setDefault("GMT-05:00");
    // Now is 01:00 at UTC-5, which is 06:00 UTC. 20:00 two local days back is 01:00 UTC on the day
    // before, the UTC day of 24 hours ago, yet it must get the full date.
    setNow(2026, 12, 14, 1, 0);
    struct Case {
        double date;
        const char* text;
    };
    const Case cases[] = {
        {local(2026, 12, 14, 0, 10), "今天00:10"},
        {local(2026, 12, 13, 22, 0), "昨天22:00"},
        // On the UTC day of 24 hours ago, but two local days back.
        {local(2026, 12, 12, 20, 0), "2026/12/12 20:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QBUtil::compareDate(c.date), c.text);
    }
    EXPECT_EQ(QBUtil::getLocalNowDateString(), "2026-12-14 01:00:00");
    EXPECT_DOUBLE_EQ(QBUtil::getLocalNowDate(), clock().now() - 5 * 3600);
}

TEST_F(QBUtilTest, UUIDsAreThirtyTwoLowerCaseHexDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string id = QBUtil::get_uuid();
        // Each id is exactly 32 lower-case hex digits, with no dashes.
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
        seen.insert(id);
    }
    // Twenty calls give twenty distinct ids.
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(QBUtilTest, CellularIsTheOnlyThirdGeneration) {
    for (auto [status, cellular] :
         {std::pair{pf::NetworkStatus::Cellular, true}, std::pair{pf::NetworkStatus::WiFi, false},
          std::pair{pf::NetworkStatus::None, false}}) {
        // isWorkWith3G reads the shared Reachability status, which is set directly here.
        pf::Reachability::shared().setStatus(status);
        EXPECT_EQ(QBUtil::isWorkWith3G(), cellular);
    }
}

TEST_F(QBUtilTest, ColoursFromComponents) {
    // Components run from 0 to 255 and alpha defaults to 1. This is the link colour the label
    // tests expect, written as hex #3498B1.
    EXPECT_EQ(QBUtil::colorWithRed(52, 152, 177), pf::Color::rgb(52, 152, 177, 1));
    EXPECT_EQ(QBUtil::colorWithRed(8, 185, 193, 0.5), pf::Color::rgb(8, 185, 193, 0.5));
    EXPECT_EQ(QBUtil::colorWithRed(52, 152, 177).hex(), "#3498B1");
}

// Three bands of colour across the long side of a picture.
std::shared_ptr<pf::Image> bands(int width, int height) {
    std::vector<uint8_t> pixels;
    // The bands run along the width, or along the height when the picture is taller. A square
    // counts as wide.
    const bool across = width >= height;
    const int length = across ? width : height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int at = across ? x : y;
            // The first quarter is red, the middle half green and the last quarter blue. For a
            // length of 40: 0 to 9 red, 10 to 29 green, 30 to 39 blue.
            const int band = at < length / 4 ? 0 : at < length * 3 / 4 ? 1 : 2;
            // Four bytes per pixel, red, green, blue, then full alpha.
            pixels.insert(pixels.end(), {uint8_t(band == 0 ? 255 : 0), uint8_t(band == 1 ? 255 : 0),
                                         uint8_t(band == 2 ? 255 : 0), 255});
        }
    }
    return std::make_shared<pf::Image>(width, height, 1, std::move(pixels), "bands", "");
}

TEST_F(QBUtilTest, ScalingFillsTheTargetAndCropsAroundTheCentre) {
    const pf::Color red = pf::Color::rgb(255, 0, 0), green = pf::Color::rgb(0, 255, 0),
                    blue = pf::Color::rgb(0, 0, 255);
    struct Case {
        int width, height;
        pf::Size target;
        pf::Color left, right; // at the target's left and right (or top and bottom) edges
    };
    const Case cases[] = {
        {40, 20, {20, 20}, green, green}, // wider than the target: cut left and right
        {20, 40, {20, 20}, green, green}, // taller: cut top and bottom
        {40, 20, {10, 10}, green, green}, // and made smaller
        {40, 20, {40, 20}, red, blue},    // already the target's size: unchanged
        {40, 20, {80, 40}, red, blue},    // the same proportions: a plain scaling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + pf::describe(c.target));
        // The picture is scaled to fill the target and the overflow is cut evenly from both sides.
        // A 40x20 picture into 20x20 keeps its height, and the middle columns 10 to 29 are all
        // green. With matching proportions nothing is cut, so the red and blue edges survive.
        auto scaled = QBUtil::imageByScalingAndCroppingForSize(c.target, bands(c.width, c.height));
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->pixelWidth(), int(c.target.width));
        EXPECT_EQ(scaled->pixelHeight(), int(c.target.height));
        EXPECT_EQ(scaled->scale(), 1);
        const bool across = c.width >= c.height;
        const int w = scaled->pixelWidth(), h = scaled->pixelHeight();
        // For wide sources the edges are read along the middle row, for tall ones down the middle
        // column.
        EXPECT_EQ(across ? scaled->pixelAt(0, h / 2) : scaled->pixelAt(w / 2, 0), c.left);
        EXPECT_EQ(across ? scaled->pixelAt(w - 1, h / 2) : scaled->pixelAt(w / 2, h - 1), c.right);
        EXPECT_EQ(scaled->pixelAt(w / 2, h / 2), green);
    }
}

TEST_F(QBUtilTest, ScalingWhatCannotBeDrawnGivesNothing) {
    pf::Log::shared().clear();
    // A null image, an empty image and a zero-width target each give null and log the same single
    // line.
    EXPECT_FALSE(QBUtil::imageByScalingAndCroppingForSize({20, 20}, nullptr));
    EXPECT_FALSE(QBUtil::imageByScalingAndCroppingForSize(
        {20, 20}, std::make_shared<pf::Image>(0, 0, 1, std::vector<uint8_t>(), "", "")));
    EXPECT_FALSE(QBUtil::imageByScalingAndCroppingForSize({0, 20}, bands(40, 20)));
    EXPECT_EQ(pf::Log::shared().lines(), std::vector<std::string>(3, "could not scale image"));
}

// Link markup as the label receives it.
std::string link(const std::string& text) {
    // The matched text is both the href and the shown text, inside a font tag of colour #3498b1.
    return "<font color='#3498b1'><a href=\"" + text + "\">" + text + "</a></font>";
}

TEST_F(QBUtilTest, MarkupOfTopicsMentionsShortLinksAndFaces) {
    // The faces table maps each bracketed key to an image name. Keys not in it stay plain text.
    const pf::Value faces = {{"[哈哈]", "haha.png"}, {"[good]", "good.png"}};
    struct Case {
        std::string text;
        std::string markup;
    };
    // Topics are #...# pairs, and a mention is @ followed by at least two name characters. Only
    // links on the short host used here become links, with the scheme matched in any case. Each
    // known face becomes an img tag followed by a space.
    const Case cases[] = {
        {"#京剧#好看", link("#京剧#") + "好看"},
        {"hi @梅兰芳_fans 你好", "hi " + link("@梅兰芳_fans") + " 你好"},
        {"@a 一个字不算", "@a 一个字不算"},
        {"看 http://t.cn/AbC12 了", "看 " + link("http://t.cn/AbC12") + " 了"},
        {"HTTPS://t.cn/x9z，后面", link("HTTPS://t.cn/x9z") + "，后面"},
        {"http://example.com/x", "http://example.com/x"},
        {"[哈哈][good][没有]", "<img src =haha.png> <img src =good.png> [没有]"},
        {"#话题# @张三 http://t.cn/abc [哈哈]",
         link("#话题#") + " " + link("@张三") + " " + link("http://t.cn/abc") + " <img src =haha.png> "},
        // A mention inside a topic stays part of the topic's one link.
        {"#看@张三丰#", link("#看@张三丰#")},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QBUtil::markupForText(c.text, faces), c.markup);
    }
}

TEST_F(QBUtilTest, MarkupCutsAtTheRightPlacesAroundCharactersOfTwoUnits) {
    const pf::Value faces = {{"[哈哈]", "haha.png"}};
    // Pictures of two UTF-16 units before, between and inside the matches of every pass.
    const std::string text = "😀@张三😀#话题😀#[没有]😀[哈哈]看http://t.cn/a😀b & @李四";
    // Emoji take two UTF-16 units. The expected markup needs every match to begin and end on whole
    // characters, including an emoji inside a topic or a link, which stays part of that link.
    EXPECT_EQ(QBUtil::markupForText(text, faces), "😀" + link("@张三") + "😀" + link("#话题😀#") +
                                                      "[没有]😀<img src =haha.png> 看" + link("http://t.cn/a😀b") +
                                                      " &amp; " + link("@李四"));

    std::string many;
    std::string expected;
    // A thousand mentions, each followed by an emoji, repeat the same boundaries across many
    // matches in a row.
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "@戏迷" + std::to_string(i);
        many += name + "😀";
        expected += link(name) + "😀";
    }
    EXPECT_EQ(QBUtil::markupForText(many, faces), expected);
}

// Text is escaped before markup is added: <, >, &, " and ' become entities, so typed tags show as
// text. A quote ends a mention and a < ends a link, while inside a topic the escaped text stays
// part of the one link.
TEST_F(QBUtilTest, MarkupOfTextThatTriesToInjectMarkup) {
    const pf::Value faces = {{"[哈哈]", "haha.png"}};
    struct Case {
        std::string text;
        std::string markup;
    };
    const Case cases[] = {
        {"<img src =x.png>", "&lt;img src =x.png&gt;"},
        {"a & b \"q\" 'r'", "a &amp; b &quot;q&quot; &apos;r&apos;"},
        {"#x\"><a href=evil>#", link("#x&quot;&gt;&lt;a href=evil&gt;#")},
        {"@abcd\"onclick", link("@abcd") + "&quot;onclick"},
        {"http://t.cn/ab<b>", link("http://t.cn/ab") + "&lt;b&gt;"},
        {"</font>[哈哈]", "&lt;/font&gt;<img src =haha.png> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QBUtil::markupForText(c.text, faces), c.markup);
    }
}

} // namespace qb_util_test

namespace qb_util_test {

TEST(QBUtilLabelTest, TheLabelShowsTheTextAsTypedWithItsLinksAndFitsItsHeight) {
    tk::TestEnvironment env;
    const std::string text = "#京剧# <b>&\"好\"</b> @梅兰芳_fans 看 http://t.cn/AbC12 'x'";
    // The label's frame keeps the given origin and width. Its height becomes the label's optimum
    // height, not the 1000 given.
    auto label = QBUtil::parseText(text, pf::Rect(10, 20, 300, 1000));
    ASSERT_TRUE(label);
    // The plain text matches what was typed, with no entities or tags left, even though the markup
    // escaped them.
    EXPECT_EQ(label->plainText(), text);
    EXPECT_EQ(label->font(), pf::Font::systemFont(16));
    EXPECT_EQ(label->lineSpacing(), 6);
    EXPECT_TRUE(label->delegate().expired());
    EXPECT_EQ(label->frame(), pf::Rect(10, 20, 300, label->optimumSize().height));
    EXPECT_GT(label->frame().height(), 0);
    EXPECT_LT(label->frame().height(), 1000);

    // Each link's URL is its shown text, coloured like colorWithRed(52, 152, 177), and the links
    // come in text order.
    std::vector<std::string> links;
    for (const auto& link : label->links()) {
        EXPECT_EQ(link.url, link.text);
        EXPECT_EQ(link.color, QBUtil::colorWithRed(52, 152, 177));
        links.push_back(link.url);
    }
    EXPECT_EQ(links, (std::vector<std::string>{"#京剧#", "@梅兰芳_fans", "http://t.cn/AbC12"}));
    // The text holds no face keys, so the label carries no image names.
    EXPECT_TRUE(label->imageNames().empty());
}

} // namespace qb_util_test
