/*
 * Checks how QBParser::parseDataWithContent turns a server reply into a QBParsedContent
 * alternative, chosen by the reply's "method" text. Within item lists, the record kind comes from
 * the branch or from each entry's categoryid. Fields are read from numbers or text alike, and
 * missing or odd values become empty ones. Server times become display dates in the device time
 * zone. Search parsing, ColumnInfo, QBStage mock days, and value semantics of votes and theatre
 * days are checked too. Each test starts with a fresh environment and UTC+8 as the default zone.
 */
#include "data/ColumnInfo.h"
#include "data/QBParser.h"
#include "data/QBUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace parser_test {

using pf::Value;

// The server sends times as millisecond text, so kNewYear2015Millis is this instant times 1000.
constexpr double kNewYear2015 = 1420070400.0; // 2015-01-01 00:00 UTC
const std::string kNewYear2015Millis = "1420070400000";

// Returns the record's pointer when the variant holds that kind and null otherwise. Tests can then
// check the kind and read fields in one step.
template <class T>
std::shared_ptr<T> as(const QBContentItem& item) {
    auto p = std::get_if<std::shared_ptr<T>>(&item);
    return p ? *p : nullptr;
}

// One letter per record kind: N news, V video, P poem, I generic item.
std::string kinds(const QBContentList& list) {
    std::string out;
    // The alternative index picks the letter, so this relies on QBContentItem listing news, video,
    // poem and item in that order.
    for (const auto& item : list) out += "NVPI"[item.index()];
    return out;
}

// The entry gets only id and title ("title 5" for 5). The categoryid key is added only when a
// category is given, so entry(1) has none.
Value entry(int id, Value category = nullptr) {
    Value e = {{"contentsid", id}, {"contentstitle", "title " + std::to_string(id)}};
    if (!category.is_null()) e["categoryid"] = category;
    return e;
}

class Parser : public ::testing::Test {
protected:
    // Display dates depend on the default zone, so tests that check them see UTC+8 unless they set
    // another.
    void SetUp() override { pf::TimeZone::setDefault("GMT+08:00"); }
    tk::TestEnvironment env;
};

// Index 0 is the fallback for an unknown, missing or non-string method, and "Contents" shows that
// the match is case-sensitive. Poems merge the carousel into one list: 2 plus 1 gives 3. The video
// branch ignores the carousel, while contents, news and others keep it apart.
TEST_F(Parser, EveryMethodChoosesItsBranch) {
    const Value list = Value::array({entry(1, 1), entry(2, 2)});
    struct Case {
        Value reply;
        size_t variantIndex; // QBParsedContent alternative
        size_t items;        // list length, or itemlist length
        size_t carousel;
    };
    const std::vector<Case> cases{
        {{{"method", "category"}, {"categorylist", {{{"categoryid", 1}, {"categoryname", "新闻"}}}}}, 1, 1, 0},
        {{{"method", "contents"}, {"list", list}, {"lunbolist", {entry(3, 3)}}}, 2, 2, 1},
        {{{"method", "news"}, {"list", list}, {"lunbolist", {entry(3)}}}, 2, 2, 1},
        {{{"method", "vidios"}, {"list", list}}, 2, 2, 0},
        {{{"method", "others"}, {"list", list}, {"lunbolist", list}}, 2, 2, 2},
        {{{"method", "poems"}, {"list", list}, {"lunbolist", {entry(3)}}}, 3, 3, 0},
        {{{"method", "vote"}, {"votelist", {{{"voteid", 4}}}}}, 4, 1, 0},
        {{{"method", "paper"}, {"paperlist", {{{"paperid", 5}}, {{"paperid", 6}}}}}, 5, 2, 0},
        {{{"method", "stagecount"}, {"countlist", {{{"showdatetime", kNewYear2015Millis}}}}}, 6, 1, 0},
        {{{"method", "video"}, {"list", list}, {"lunbolist", {entry(3)}}}, 3, 2, 0},
        {{{"method", "Contents"}, {"list", list}}, 0, 0, 0},
        {{{"list", list}}, 0, 0, 0},
        {{{"method", 2}, {"list", list}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        QBParsedContent parsed = QBParser::parseDataWithContent(c.reply);
        ASSERT_EQ(parsed.index(), c.variantIndex);
        size_t items = 0, carousel = 0;
        if (auto* p = std::get_if<QBCategoryList>(&parsed)) items = p->size();
        // Item lists report both their main list and their carousel length; every other
        // alternative reports one size.
        if (auto* p = std::get_if<QBItemLists>(&parsed)) items = p->itemlist.size(), carousel = p->carousellist.size();
        if (auto* p = std::get_if<QBContentList>(&parsed)) items = p->size();
        if (auto* p = std::get_if<QBTouPiaoList>(&parsed)) items = p->size();
        if (auto* p = std::get_if<QBBiZhiList>(&parsed)) items = p->size();
        if (auto* p = std::get_if<QBStageDays>(&parsed)) items = p->size();
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(carousel, c.carousel);
    }
}

// Categories 1, 2, 3 and 7 give news, video, poem and item under contents. The news, vidios and
// others branches force one kind for every entry. Carousel entries follow the same rule as the
// main list.
TEST_F(Parser, ItemListBranchesChooseTheirRecords) {
    Value withAuthor = Value::array();
    for (int category : {1, 2, 3, 7}) {
        Value e = entry(category, category);
        e["poemauthor"] = "关汉卿";
        withAuthor.push_back(e);
    }
    struct Case {
        std::string method;
        std::string expected;
        bool itemAuthor;
    };
    for (const auto& c : std::vector<Case>{{"contents", "NVPI", false},
                                           {"news", "NNNN", false},
                                           {"vidios", "VVVV", false},
                                           {"others", "IIII", true}}) {
        SCOPED_TRACE(c.method);
        Value reply = {{"method", c.method}, {"list", withAuthor}, {"lunbolist", withAuthor}};
        auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent(reply));
        EXPECT_EQ(kinds(lists.itemlist), c.expected);
        EXPECT_EQ(kinds(lists.carousellist), c.expected);
        EXPECT_FALSE(lists.specialthemelist.has_value());
        // Only contents and others end with a generic item. The author is filled under others but
        // stays empty under contents, even though every entry carries poemauthor.
        if (auto item = as<QBItem>(lists.itemlist.back())) {
            EXPECT_EQ(item->itemAuthor, c.itemAuthor ? "关汉卿" : "");
            EXPECT_EQ(item->categoryID, 7);
        }
    }
}

// Entries with categories 1 and 3 both become videos, so this branch does not look at categoryid.
// The image fields come from the nested attachment object.
TEST_F(Parser, TheVideoListReadsEveryEntryAsAVideo) {
    Value e = entry(9, 1);
    e["videositeurl"] = "http://v.example/9.mp4";
    e["attachment"] = {{"attachmentguid", "g9"}, {"attachmentwidth", 320}, {"attachmentheight", 180}};
    Value reply = {{"method", "video"}, {"list", {e, entry(10, 3)}}};
    auto videos = std::get<QBContentList>(QBParser::parseDataWithContent(reply));
    EXPECT_EQ(kinds(videos), "VV");
    auto v = as<QBVideo>(videos.front());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->videoUrl, "http://v.example/9.mp4");
    EXPECT_EQ(v->videoTitle, "title 9");
    EXPECT_EQ(v->videoImageGuid, "g9");
    EXPECT_EQ(v->videoImageWidth, 320);
    EXPECT_EQ(v->videoImageHeight, 180);
}

// The same entry is parsed under categories 1, 2, 3 and 9 to reach each record kind. Numbers given
// as text ("815", "640") and text given as numbers (commentcount 12) must both convert.
TEST_F(Parser, ContentEntriesFillEveryField) {
    const Value attachment = {{"attachmentguid", "0f3a"},
                              {"attachmentimgurl", "http://img/getTheImage?fileName=0f3a.jpg&appid=1217"},
                              {"attachmentwidth", "640"},
                              {"attachmentheight", 360}};
    Value e = {{"contentsid", "815"},
               {"contentstitle", "牡丹亭"},
               {"contentsdate", "/Date(" + kNewYear2015Millis + ")/"},
               {"poemauthor", "汤显祖"},
               {"ishavevideo", "2"},
               {"commentcount", 12},
               {"videositeurl", "http://v/1.m3u8"},
               {"categoryname", "昆曲"},
               {"attachment", attachment}};
    Value reply = {{"method", "contents"}, {"list", Value::array()}};
    for (int category : {1, 2, 3, 9}) {
        // The category arrives as text, yet "1" still selects news, so categoryid is read as a
        // number whichever form it takes.
        e["categoryid"] = std::to_string(category);
        reply["list"].push_back(e);
    }
    auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent(reply));
    ASSERT_EQ(kinds(lists.itemlist), "NVPI");

    auto news = as<QBNews>(lists.itemlist[0]);
    EXPECT_EQ(news->newsID, 815);
    EXPECT_EQ(news->newsTitle, "牡丹亭");
    // The "/Date(ms)/" wrapper is stripped, and the instant is shown in UTC+8 as 2015/01/01.
    EXPECT_EQ(news->newsDate, "2015/01/01");
    EXPECT_EQ(news->newsAuthor, "汤显祖");
    // ishavevideo "2" counts as true here, so any nonzero value sets it, not only 1.
    EXPECT_TRUE(news->hasVideo);
    EXPECT_EQ(news->commentCount, "12");
    EXPECT_EQ(news->newsImageGuid, "0f3a");
    EXPECT_EQ(news->newsImageUrl, "http://img/getTheImage?fileName=0f3a.jpg&appid=1217");
    EXPECT_EQ(news->newsImageWidth, 640);
    EXPECT_EQ(news->newsImageHeight, 360);

    auto video = as<QBVideo>(lists.itemlist[1]);
    EXPECT_EQ(video->videoID, 815);
    EXPECT_EQ(video->videoUrl, "http://v/1.m3u8");
    EXPECT_EQ(video->videoTitle, "牡丹亭");
    EXPECT_EQ(video->videoDate, "2015/01/01");
    EXPECT_EQ(video->videoImageGuid, "0f3a");
    EXPECT_EQ(video->videoImageWidth, 640);

    auto poem = as<QBPoem>(lists.itemlist[2]);
    EXPECT_EQ(poem->poemID, 815);
    EXPECT_EQ(poem->poemAuthors, "汤显祖");
    EXPECT_EQ(poem->poemImageHeight, 360);
    // The entry has no abstract, so the poem's abstract stays empty while poemauthor fills
    // poemAuthors.
    EXPECT_EQ(poem->poemStrabstract, "");

    auto item = as<QBItem>(lists.itemlist[3]);
    EXPECT_EQ(item->itemID, 815);
    EXPECT_EQ(item->categoryID, 9);
    EXPECT_EQ(item->categoryName, "昆曲");
    // A generic item from the contents branch leaves the author empty even though poemauthor is
    // present.
    EXPECT_EQ(item->itemAuthor, "");
    EXPECT_EQ(item->itemDate, "2015/01/01");
    EXPECT_EQ(item->itemImageUrl, "http://img/getTheImage?fileName=0f3a.jpg&appid=1217");
}

TEST_F(Parser, MissingAndNullFieldsGiveEmptyValues) {
    struct Case {
        Value commentcount;
        Value ishavevideo;
        std::string comments;
        bool hasVideo;
    };
    // commentcount keeps text as given, turns 12 into "12", and gives "0" when missing or an
    // array, but "" stays "". ishavevideo is true for "1" and 2, and false for null, "0" and "x".
    const std::vector<Case> cases{
        {nullptr, nullptr, "0", false},    {12, "0", "12", false}, {"12", "1", "12", true}, {"", 2, "", true},
        {Value::array(), "x", "0", false},
    };
    for (const auto& c : cases) {
        Value e = entry(1);
        if (!c.commentcount.is_null()) e["commentcount"] = c.commentcount;
        e["ishavevideo"] = c.ishavevideo;
        e["attachment"] = nullptr;
        SCOPED_TRACE(e.dump());
        auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent({{"method", "news"}, {"list", {e}}}));
        auto news = as<QBNews>(lists.itemlist.at(0));
        EXPECT_EQ(news->commentCount, c.comments);
        EXPECT_EQ(news->hasVideo, c.hasVideo);
        EXPECT_EQ(news->newsImageGuid, "");
        EXPECT_EQ(news->newsImageWidth, 0);
        // With no contentsdate the time is zero, and 00:00 UTC on 1970-01-01 is 08:00 the same day
        // in UTC+8.
        EXPECT_EQ(news->newsDate, "1970/01/01"); // no time: the epoch, in UTC+8
    }
}

// Whether the carousel is absent, null or empty, it comes out empty and the main list is
// untouched. Here categories 1 and 4 give "NI".
TEST_F(Parser, CarouselNullOrAbsentLeavesItEmpty) {
    for (const char* shape : {"absent", "null", "empty"}) {
        SCOPED_TRACE(shape);
        Value reply = {{"method", "contents"}, {"list", {entry(1, 1), entry(2, 4)}}};
        if (std::string(shape) == "null") reply["lunbolist"] = nullptr;
        if (std::string(shape) == "empty") reply["lunbolist"] = Value::array();
        auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent(reply));
        EXPECT_EQ(kinds(lists.itemlist), "NI");
        EXPECT_TRUE(lists.carousellist.empty());
    }
    // With no list at all, the others branch still returns item lists, with both lists empty.
    auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent({{"method", "others"}}));
    EXPECT_TRUE(lists.itemlist.empty());
    EXPECT_TRUE(lists.carousellist.empty());
}

// Entries without a category still become poems, and the carousel entry is appended after the list
// in order, giving ids 1, 2, 3.
TEST_F(Parser, PoemsComeInOneListWithTheCarouselLast) {
    Value reply = {{"method", "poems"}, {"list", {entry(1), entry(2)}}, {"lunbolist", {entry(3)}}};
    auto poems = std::get<QBContentList>(QBParser::parseDataWithContent(reply));
    ASSERT_EQ(kinds(poems), "PPP");
    EXPECT_EQ(as<QBPoem>(poems[0])->poemID, 1);
    EXPECT_EQ(as<QBPoem>(poems[1])->poemID, 2);
    EXPECT_EQ(as<QBPoem>(poems[2])->poemID, 3);

    reply["lunbolist"] = nullptr;
    EXPECT_EQ(kinds(std::get<QBContentList>(QBParser::parseDataWithContent(reply))), "PP");
}

// The theme list is kept as the raw value, unknown keys included. A null value gives no theme list
// instead of an empty one.
TEST_F(Parser, VideosPassTheSpecialThemesOnUnchanged) {
    const Value themes = {{{"spid", 3}, {"sptitle", "名家名段"}, {"extra", {1, 2}}}};
    Value reply = {{"method", "vidios"}, {"list", {entry(1)}}, {"specialthemelist", themes}};
    auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent(reply));
    ASSERT_TRUE(lists.specialthemelist.has_value());
    EXPECT_EQ(*lists.specialthemelist, themes);

    reply["specialthemelist"] = nullptr;
    lists = std::get<QBItemLists>(QBParser::parseDataWithContent(reply));
    EXPECT_FALSE(lists.specialthemelist.has_value());
}

// Ids and counts given as text are read as numbers where the record holds numbers and kept as text
// where it holds text. toupiaovoteid and toupiaoAttachmentid keep the raw value. isover "1" reads
// as true through pf::boolean.
TEST_F(Parser, VotesAndWallpapers) {
    Value vote = {{"voteid", "21"},
                  {"votetitle", "最喜爱的剧目"},
                  {"datetime", kNewYear2015Millis},
                  {"votecontent", "选出你的最爱"},
                  {"voteusercount", "37"},
                  {"attachmentid", 88},
                  {"isover", "1"},
                  {"attachment",
                   {{"attachmentimgurl", "http://img/v"},
                    {"attachmentguid", "g1"},
                    {"attachmentwidth", 640.9},
                    {"attachmentheight", "-360.7"}}}};
    auto votes = std::get<QBTouPiaoList>(QBParser::parseDataWithContent({{"method", "vote"}, {"votelist", {vote}}}));
    ASSERT_EQ(votes.size(), 1u);
    const auto& t = votes[0];
    EXPECT_EQ(t.toupiaoID, 21);
    EXPECT_EQ(t.toupiaoTitle, "最喜爱的剧目");
    EXPECT_EQ(t.toupiaoDate, "2015/01/01");
    EXPECT_EQ(t.toupiaoVoteContent, "选出你的最爱");
    EXPECT_EQ(t.Jointoupiao, "37");
    EXPECT_EQ(t.toupiaovoteid, Value("21"));
    EXPECT_EQ(pf::integer(t.toupiaovoteid), 21);
    EXPECT_EQ(t.toupiaoAttachmentid, Value(88));
    EXPECT_TRUE(pf::boolean(t.toupiaoIsVote));
    EXPECT_EQ(t.toupiaoImageUrl, "http://img/v");
    EXPECT_EQ(t.toupiaoImageGuid, "g1");
    // Fractional sizes are cut toward zero: 640.9 gives 640, and "-360.7" gives -360.
    EXPECT_EQ(t.toupiaoImageWidth, 640);
    EXPECT_EQ(t.toupiaoImageHeight, -360);
    EXPECT_EQ(t.commentCount, "");
    EXPECT_TRUE(t.toupiaoImageDic.is_null());

    // An empty or null vote list still yields the vote alternative, just with no votes.
    for (const Value& empty : {Value::array(), Value(nullptr)}) {
        auto none = QBParser::parseDataWithContent({{"method", "vote"}, {"votelist", empty}});
        ASSERT_TRUE(std::holds_alternative<QBTouPiaoList>(none));
        EXPECT_TRUE(std::get<QBTouPiaoList>(none).empty());
    }

    Value paper = {{"paperid", 7},
                   {"papername", "贵妃醉酒"},
                   {"datetime", kNewYear2015Millis},
                   {"attachmentid", "a9"},
                   {"attachment",
                    {{"attachmentsize", "2345678"},
                     {"attachmentimgurl", "http://img/p"},
                     {"attachmentguid", "g2"},
                     {"attachmentwidth", "1080.5"},
                     {"attachmentheight", 1920}}}};
    auto papers = std::get<QBBiZhiList>(QBParser::parseDataWithContent({{"method", "paper"}, {"paperlist", {paper}}}));
    ASSERT_EQ(papers.size(), 1u);
    const auto& b = papers[0];
    EXPECT_EQ(b.bizhiID, 7);
    EXPECT_EQ(b.bizhiTitle, "贵妃醉酒");
    EXPECT_EQ(b.bizhiDate, "2015/01/01");
    EXPECT_EQ(b.bizhiAttachmentid, Value("a9"));
    // attachmentsize arrives as text and is passed through QBUtil::calculateSize as the number
    // 2345678.
    EXPECT_EQ(b.bizhiSize, QBUtil::calculateSize(2345678));
    EXPECT_EQ(b.bizhiImageUrl, "http://img/p");
    EXPECT_EQ(b.bizhiImageGuid, "g2");
    // Wallpaper sizes are floats, so 1080.5 keeps its fraction, unlike the vote's integer sizes.
    EXPECT_FLOAT_EQ(b.bizhiImageWidth, 1080.5f);
    EXPECT_FLOAT_EQ(b.bizhiImageHeight, 1920.f);
    // The name goes to bizhiTitle, and bizhiPapername stays empty.
    EXPECT_EQ(b.bizhiPapername, "");
    EXPECT_TRUE(std::get<QBBiZhiList>(QBParser::parseDataWithContent({{"method", "paper"}})).empty());
}

// Category ids are stored as text, so the number 1 becomes "1" and "12" stays as it is.
TEST_F(Parser, CategoriesKeepTheirIdsAsText) {
    Value reply = {{"method", "category"},
                   {"categorylist",
                    {{{"categoryid", 1}, {"categoryname", "新闻"}}, {{"categoryid", "12"}, {"categoryname", "越剧"}}}}};
    auto categories = std::get<QBCategoryList>(QBParser::parseDataWithContent(reply));
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].categoryID, "1");
    EXPECT_EQ(categories[0].categoryName, "新闻");
    EXPECT_EQ(categories[1].categoryID, "12");
    EXPECT_EQ(categories[1].categoryName, "越剧");
}

// Converts seconds to the server's millisecond text, truncated toward zero; 1.5 gives "1500".
std::string millis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

TEST_F(Parser, TheatreDaysSortTheirShowsAndKeepTheLaterEntryOfADay) {
    pf::TimeZone::setDefault("Asia/Shanghai");
    // Shanghai is UTC+8, so midnight local is 8 hours before midnight UTC.
    const double day = kNewYear2015 - 8 * 3600; // 2015-01-01 00:00 in Shanghai
    Value evening = {
        {"stagetitle", "霸王别姬"},     {"stageurl", "www.example.org/show/1"},   {"stagecity", "北京"},
        {"stagetheater", "长安大戏院"}, {"starttime", millis(day + 19.5 * 3600)}, {"endtime", millis(day + 22 * 3600)}};
    Value afternoon = {
        {"stagetitle", "锁麟囊"}, {"stageurl", "see http://example.org/2"}, {"starttime", millis(day + 14 * 3600)}};
    // The first two entries both fall on 2015-01-01 local, at 01:00 and 02:00. The later one wins,
    // with its count of 2 and its two shows, and the first one's count of 9 is dropped. The third
    // entry is the next day with a null show list.
    Value reply = {{"method", "stagecount"},
                   {"countlist",
                    {{{"showdatetime", millis(day + 3600)}, {"datecount", "9"}, {"stagelist", {evening}}},
                     {{"showdatetime", millis(day + 7200)}, {"datecount", 2}, {"stagelist", {evening, afternoon}}},
                     {{"showdatetime", millis(day + 86400)}, {"datecount", 1}, {"stagelist", nullptr}}}}};
    auto days = std::get<QBStageDays>(QBParser::parseDataWithContent(reply));
    ASSERT_EQ(days.size(), 2u);
    const auto& first = days.at("2015-01-01");
    EXPECT_EQ(first.showcount, 2);
    EXPECT_DOUBLE_EQ(first.date, day + 7200);
    ASSERT_EQ(first.showlist.size(), 2u);
    // Shows are ordered by start time, so the 14:00 afternoon show comes before the 19:30 evening
    // show, though it is listed second.
    EXPECT_EQ(first.showlist[0].title, "锁麟囊");
    EXPECT_EQ(first.showlist[0].url, "see http://example.org/2");
    EXPECT_EQ(first.showlist[0].city, "");
    EXPECT_DOUBLE_EQ(first.showlist[0].starttime, day + 14 * 3600);
    EXPECT_DOUBLE_EQ(first.showlist[0].endtime, 0);
    EXPECT_EQ(first.showlist[1].title, "霸王别姬");
    EXPECT_EQ(first.showlist[1].url, "http://www.example.org/show/1");
    EXPECT_EQ(first.showlist[1].city, "北京");
    EXPECT_EQ(first.showlist[1].theater, "长安大戏院");
    EXPECT_DOUBLE_EQ(first.showlist[1].endtime, day + 22 * 3600);
    // A day with a null show list is still kept under its date key, with no shows.
    EXPECT_TRUE(days.at("2015-01-02").showlist.empty());

    EXPECT_TRUE(std::get<QBStageDays>(QBParser::parseDataWithContent({{"method", "stagecount"}})).empty());
}

// Category 0 keeps each entry's own kind (2 gives video, 9 gives item). Categories 1, 2 and 3
// force news, video and poem. Any other value, 5 or -1 here, forces items.
TEST_F(Parser, SearchChoosesRecordsByTheCategoryAsked) {
    Value e2 = entry(1, 2), e9 = entry(2, 9);
    e9["poemauthor"] = "佚名";
    const Value reply = {{"method", "searchcontentsbykeyword"}, {"list", {e2, e9}}};
    struct Case {
        int category;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{0, "VI"}, {1, "NN"}, {2, "VV"}, {3, "PP"}, {5, "II"}, {-1, "II"}}) {
        SCOPED_TRACE(c.category);
        QBContentList results = QBParser::parseSearchResultWithContent(reply, c.category);
        EXPECT_EQ(kinds(results), c.expected);
        if (auto item = as<QBItem>(results.back())) {
            // Unlike the contents branch, search results fill the item's author, even under
            // category 0.
            EXPECT_EQ(item->itemAuthor, "佚名"); // search fills authors
        }
    }
    EXPECT_TRUE(QBParser::parseSearchResultWithContent({{"list", Value::array()}}, 0).empty());
}

TEST_F(Parser, ServerTimesStripNonDigitsAtBothEnds) {
    struct Case {
        std::string text;
        double seconds;
    };
    // Non-digits are stripped at both ends, then the leading number is read as milliseconds.
    // "/Date(...+0800)/" keeps "+0800" inside, and the read stops at "+". So "…400x000" reads
    // 1420070400 ms, which is 1420070.4 s, and "1.5e3" reads 1500 ms, which is 1.5 s. Hex is not
    // read, "-" is stripped as a leading non-digit, and an underflowing exponent gives 0.
    const std::vector<Case> cases{
        {kNewYear2015Millis, kNewYear2015},
        {"/Date(" + kNewYear2015Millis + ")/", kNewYear2015},
        {"[[abc" + kNewYear2015Millis + "xyz]]", kNewYear2015},
        {"/Date(" + kNewYear2015Millis + "+0800)/", kNewYear2015},
        {"", 0},
        {"none", 0},
        {"1420070400x000", 1420070.4},
        {"12.5", 0.0125},
        {"1.5e3", 1.5},
        {"0x10", 0},
        {"-1000", 1}, // the sign is stripped with the other leading non-digits
        {"1e-400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(QBParser::dateFromJsonStr(c.text), c.seconds);
    }
}

TEST_F(Parser, DisplayDatesFollowTheDeviceTimeZone) {
    const Value reply = {{"method", "news"}, {"list", {{{"contentsdate", kNewYear2015Millis}}}}};
    struct Case {
        std::string zone;
        std::string date;
    };
    // The same instant is midnight UTC, which is 19:00 on December 31 at UTC-5 and still January 1
    // at UTC+8 and at UTC.
    for (const auto& c :
         std::vector<Case>{{"GMT+08:00", "2015/01/01"}, {"GMT-05:00", "2014/12/31"}, {"UTC", "2015/01/01"}}) {
        pf::TimeZone::setDefault(c.zone);
        auto lists = std::get<QBItemLists>(QBParser::parseDataWithContent(reply));
        EXPECT_EQ(as<QBNews>(lists.itemlist.at(0))->newsDate, c.date) << c.zone;
    }
}

// Ids become integers, so "815" gives 815, 12.9 is cut to 12, and null gives 0. contentsdate is
// kept as raw text, colstatus 1 becomes "1", a missing senddate stays "", and unknown keys are
// ignored.
TEST_F(Parser, ColumnInfoFillsItsFieldsByKey) {
    auto info = ColumnInfo::infoWithDict({{"contentsid", "815"},
                                          {"spid", 3},
                                          {"spvid", 12.9},
                                          {"attachmentid", nullptr},
                                          {"contentstitle", "游园惊梦"},
                                          {"contentsdate", "/Date(1420070400000)/"},
                                          {"videositeurl", "http://v/2.m3u8"},
                                          {"colstatus", 1},
                                          {"attachmentwidth", 640},
                                          {"unknownkey", {1, 2}}});
    EXPECT_EQ(info.contentsid, 815);
    EXPECT_EQ(info.spid, 3);
    EXPECT_EQ(info.spvid, 12);
    EXPECT_EQ(info.attachmentid, 0);
    EXPECT_EQ(info.contentstitle, "游园惊梦");
    EXPECT_EQ(info.contentsdate, "/Date(1420070400000)/");
    EXPECT_EQ(info.videositeurl, "http://v/2.m3u8");
    EXPECT_EQ(info.colstatus, "1");
    EXPECT_EQ(info.senddate, "");
    // A value that is not an object gives default fields.
    EXPECT_EQ(ColumnInfo::initWithDict(Value::array({1})).contentsid, 0);
}

TEST_F(Parser, MockTheatreDaysCountBackFromToday) {
    pf::TimeZone::setDefault("UTC");
    auto& clock = dynamic_cast<pf::VirtualClock&>(env.env().clock());
    // Today is 2015-03-03 in UTC, so the mock days run from 2015-02-27 to 2015-03-03.
    clock.set(1425384000); // 2015-03-03 12:00 UTC
    QBStageDays days = QBStage::mockdata();
    std::vector<std::pair<std::string, int>> got;
    for (const auto& [key, stage] : days) {
        got.emplace_back(key, stage.showcount);
        EXPECT_TRUE(stage.showlist.empty());
    }
    // Five days in ascending key order, with counts from 50 on the oldest down to 10 today. Each
    // day's date is the clock time less whole days, so 2015-03-01 is two days back at the same
    // hour.
    std::vector<std::pair<std::string, int>> expected{
        {"2015-02-27", 50}, {"2015-02-28", 40}, {"2015-03-01", 30}, {"2015-03-02", 20}, {"2015-03-03", 10}};
    EXPECT_EQ(got, expected);
    EXPECT_DOUBLE_EQ(days.at("2015-03-01").date, 1425384000 - 2 * 86400);
}

// Odd reply shapes through every branch: the parser answers with empty values of the
// branch's kind and never throws or crashes.
TEST_F(Parser, OddReplyShapesGiveEmptyValuesNeverACrash) {
    // Every odd value is put under every payload key for every method, along with an array and an
    // entry whose fields all have the wrong type or size.
    const std::vector<Value> oddValues{
        nullptr,
        42,
        -1.5e300,
        "text",
        "",
        true,
        Value::object(),
        Value::array(),
        Value::array({nullptr, 1, "x", Value::array({1}), Value::object()}),
    };
    const Value oddEntry = {{"contentsid", "abc"},
                            {"contentstitle", 5},
                            {"contentsdate", {{"a", 1}}},
                            {"commentcount", Value::array()},
                            {"ishavevideo", "yes"},
                            {"categoryid", {{"x", 1}}},
                            {"poemauthor", nullptr},
                            {"attachment", {1, 2}},
                            {"voteid", 1e300},
                            {"voteusercount", -9e18},
                            {"datetime", "99999999999999999999999999999999"},
                            {"isover", Value::object()},
                            {"paperid", "-99999999999"},
                            {"showdatetime", "1e400"},
                            {"datecount", 1e20},
                            {"stagelist", "none"}};
    // Values beyond every numeric range, a 400-digit negative date, an attachment with a non-text
    // guid, and show entries that are null or a number.
    const Value hugeAttachment = {{"contentsid", 18446744073709551615ull},
                                  {"contentsdate", "-" + std::string(400, '9')},
                                  {"attachment",
                                   {{"attachmentwidth", 1e300},
                                    {"attachmentheight", -1e300},
                                    {"attachmentsize", "99999999999999999999999"},
                                    {"attachmentguid", 7}}},
                                  {"stagelist", {nullptr, 1, {{"starttime", Value::array()}, {"stageurl", 5}}}}};
    std::vector<Value> payloads = oddValues;
    payloads.push_back(Value::array({oddEntry, hugeAttachment}));
    payloads.push_back(oddEntry);

    // Each method must still give its own alternative index even when every payload is odd.
    const std::vector<std::pair<std::string, size_t>> branches{
        {"category", 1}, {"contents", 2}, {"news", 2}, {"vidios", 2}, {"others", 2},
        {"poems", 3},    {"video", 3},    {"vote", 4}, {"paper", 5},  {"stagecount", 6}};
    const std::vector<std::string> payloadKeys{"categorylist", "list",      "lunbolist",       "votelist",
                                               "paperlist",    "countlist", "specialthemelist"};
    for (const auto& [method, index] : branches) {
        for (const auto& payload : payloads) {
            Value reply = {{"method", method}};
            for (const auto& key : payloadKeys) reply[key] = payload;
            SCOPED_TRACE(method + " " + payload.dump());
            QBParsedContent parsed;
            EXPECT_NO_THROW(parsed = QBParser::parseDataWithContent(reply));
            EXPECT_EQ(parsed.index(), index);
            for (int category : {0, 1, 2, 3, 4})
                EXPECT_NO_THROW(QBParser::parseSearchResultWithContent(reply, category));
        }
    }
    // A reply that is not an object at all falls back to index 0 and gives an empty search result.
    for (const auto& odd : oddValues) {
        EXPECT_EQ(QBParser::parseDataWithContent(odd).index(), 0u);
        EXPECT_TRUE(QBParser::parseSearchResultWithContent(odd, 0).empty());
    }
}

// Records other than list entries are values: equal when their fields are, and a copy
// changes alone.
TEST_F(Parser, VotesAndTheatreDaysAreValues) {
    // Two parses of one reply compare equal, and changing one vote leaves the other parse
    // unchanged. A missing voteusercount gives "0".
    const Value votes = {{"method", "vote"}, {"votelist", {{{"voteid", 1}, {"votetitle", "a"}}, {{"voteid", 2}}}}};
    auto parsed = std::get<QBTouPiaoList>(QBParser::parseDataWithContent(votes));
    const auto again = std::get<QBTouPiaoList>(QBParser::parseDataWithContent(votes));
    EXPECT_EQ(parsed, again);
    parsed[0].Jointoupiao = "99";
    EXPECT_NE(parsed, again);
    EXPECT_EQ(again[0].Jointoupiao, "0");

    QBStageDays days = QBStage::mockdata();
    const QBStageDays kept = days;
    // Pushing a show into one copy of the mock days must not reach the other copy, so days are
    // held by value.
    days.begin()->second.showlist.push_back(QBShow{});
    EXPECT_NE(days, kept);
    EXPECT_TRUE(kept.begin()->second.showlist.empty());
}

} // namespace parser_test
