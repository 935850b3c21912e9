/*
 * Checks the rows the home lists build: which cell each list uses, its labels and size at two
 * screen widths, and what tapping it opens. It also covers the read marks and "iscenter"
 * notifications that opening posts, cell reuse, the video grid with its theme block, vote and
 * wallpaper heights, comment-count updates, and two cells built on their own. entry() and reply()
 * build the JSON text that s.set stages. CenterPosts records each notification together with the
 * navigation depth at that moment.
 */
#include "HomeTestSupport.h"

#include "content/phone/ColumnViewController.h"
#include "content/phone/QBHeadline4iPhoneCell.h"
#include "content/phone/QBItem4iPhoneCell.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "content/phone/QBPoemCell.h"
#include "content/phone/QBVideoCell.h"
#include "data/QBUtil.h"
#include "media/QBBiZhiDetailViewController.h"
#include "media/QBVoteViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"
#include "shell/AppDelegate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace home_rows_test {

using home_test::HomeScene;

constexpr const char* kToday = "1797242400000";     // the test clock's day
constexpr const char* kYesterday = "1797156000000"; // the day before

// One list entry of a content reply.
std::string entry(int id, int category, const std::string& title, const char* date = kToday,
                  const std::string& guid = "", int width = 0, int height = 0) {
    // Every entry has a comment count of 2, so rows read "2评论" unless a count change is posted.
    // The attachment block is always present, with an empty guid and a zero size by default.
    nlohmann::json e = {{"contentsid", id},
                        {"contentstitle", title},
                        {"categoryid", category},
                        {"categoryname", "类" + std::to_string(category)},
                        {"contentsdate", date},
                        {"commentcount", 2},
                        {"attachment",
                         {{"attachmentguid", guid}, {"attachmentwidth", width}, {"attachmentheight", height}}}};
    return e.dump();
}

std::string reply(const std::string& method, const std::vector<std::string>& list,
                  const std::string& extra = "") {
    std::string joined;
    // Joins with commas and no leading comma; an empty list gives "[]".
    for (const auto& e : list) joined += (joined.empty() ? "" : ",") + e;
    // Wraps the list with result "1000" and an empty lunbolist. extra is spliced in after
    // lunbolist, so it must begin with a comma, as the theme strings do.
    return R"({"result":"1000","method":")" + method + R"(","list":[)" + joined + R"(],"lunbolist":[])" + extra + "}";
}

template <class Cell>
std::shared_ptr<Cell> rowAt(HomeScene& s, const std::string& id, int row) {
    // Gives null when the row's cell is not of type Cell, so ASSERT_TRUE on the result also checks
    // the cell's type.
    return std::dynamic_pointer_cast<Cell>(s.table(id)->cellForRowAtIndexPath({0, row}));
}

// The "iscenter" values posted, in order, and the number of pushed screens at each post.
struct CenterPosts {
    // Records the "iscenter" value, or "" when it is missing, and the navigation stack size. A
    // depth of 2 means the post came after the push, and 1 means before it.
    CenterPosts(HomeScene& scene) : s(scene) {
        pf::NotificationCenter::defaultCenter().addObserver(token, AppDelegate::kIsCenterNotification,
                                                            [this](const pf::Notification& n) {
                                                                values.push_back(n.userInfo.value("iscenter", ""));
                                                                depths.push_back(s.nav->viewControllers().size());
                                                            });
    }
    HomeScene& s;
    // Identifies this observer registration for as long as the recorder lives.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> values;
    std::vector<size_t> depths;
};

// The read marks are kept as an array under "ids" in the standard defaults.
pf::Value ids() { return pf::UserDefaults::standard().objectForKey("ids"); }

TEST(PhoneHomeRows, HeadlineRowsShowKindLabelTitleCountAndHeightAtEachWidth) {
    for (double width : {320.0, 375.0}) {
        HomeScene s;
        // The width is set before open(), so the cells are laid out at that width.
        pf::Environment::current().device().screenWidth = width;
        s.set("c4:1", tk::Reply::jsonText(reply("contents", {entry(1, 1, "新闻甲"), entry(2, 2, "视频乙"),
                                                             entry(3, 3, "专栏丙"), entry(4, 12, "其他丁")})));
        s.open();
        struct Row {
            const char* text;
            int palette;
            const char* title;
        };
        // Categories 1, 2 and 3 get fixed kind labels and palettes 1 to 3. Any other category,
        // such as 12, shows its categoryname with palette 2.
        const std::vector<Row> rows{{"新闻", 1, "新闻甲"}, {"视频", 2, "视频乙"}, {"专栏", 3, "专栏丙"}, {"类12", 2, "其他丁"}};
        for (size_t i = 0; i < rows.size(); ++i) {
            auto cell = rowAt<QBHeadline4iPhoneCell>(s, "4", static_cast<int>(i));
            ASSERT_TRUE(cell) << i;
            EXPECT_EQ(cell->itemCateLabel()->text(), rows[i].text);
            EXPECT_EQ(cell->itemCateLabel()->backgroundColor(), CategoryPalette::colorAt(rows[i].palette));
            EXPECT_EQ(cell->itemTitleLabel()->text(), rows[i].title);
            EXPECT_EQ(cell->itemTitleLabel()->font(), pf::Font::boldSystemFont(15));
            EXPECT_EQ(cell->itemCommentCountLabel()->text(), "2评论");
            // Front button tags count from 1, so row i carries tag i + 1.
            EXPECT_EQ(cell->frontButton()->tag(), static_cast<int>(i) + 1);
            // The row height stays 103 at both widths while the width follows the screen. The
            // image is hidden because entries carry no guid.
            EXPECT_EQ(cell->frame().height(), 103);
            EXPECT_EQ(cell->frame().width(), width);
            EXPECT_TRUE(cell->itemImageView()->isHidden());
        }
    }
}

TEST(PhoneHomeRows, OpeningARowMarksItsIdForEveryKindOnce) {
    HomeScene s;
    s.set("c1:1", tk::Reply::jsonText(reply("news", {entry(57, 1, "新闻57"), entry(58, 1, "旧闻", kYesterday)})));
    s.set("c3:1", tk::Reply::jsonText(reply("poems", {entry(57, 3, "诗57")})));
    s.open();
    auto news = rowAt<QBItem4iPhoneCell>(s, "1", 0);
    ASSERT_TRUE(news);
    // The new icon shows only for today's date, and the same id 57 in the poem list is also new.
    EXPECT_FALSE(news->itemIsNewIcon()->isHidden());
    EXPECT_TRUE(rowAt<QBItem4iPhoneCell>(s, "1", 1)->itemIsNewIcon()->isHidden()); // yesterday
    EXPECT_FALSE(rowAt<QBItem4iPhoneCell>(s, "3", 0)->itemIsNewIcon()->isHidden());

    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 1));
    CenterPosts posts(s);
    // Opening the same row twice leaves one mark, so ids stays [57].
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(s.ui.tap(rowAt<QBItem4iPhoneCell>(s, "1", 0)->frontButton()));
        s.advance(1);
        auto detail = std::dynamic_pointer_cast<QBNewsDetailViewController>(s.nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->itemID(), 57);
        EXPECT_TRUE(detail->toShareImage()); // the bundle picture while the row's has not loaded
        s.nav->popViewControllerAnimated(false);
    }
    EXPECT_EQ(ids(), pf::Value::array({57}));
    // Each opening posts "YES", and the first post already sees two screens, so it comes after the
    // push.
    EXPECT_EQ(posts.values, (std::vector<std::string>{"YES", "YES"}));
    EXPECT_EQ(posts.depths.front(), 2u); // after the push

    // After a reload both rows with id 57 show as read, so the mark is kept by id across kinds.
    s.table("1")->reloadData();
    s.table("3")->reloadData();
    EXPECT_TRUE(rowAt<QBItem4iPhoneCell>(s, "1", 0)->itemIsNewIcon()->isHidden());
    EXPECT_TRUE(rowAt<QBItem4iPhoneCell>(s, "3", 0)->itemIsNewIcon()->isHidden());
}

TEST(PhoneHomeRows, ReusedRowsShowAndOpenTheirOwnItemEvenWithTheSameGuid) {
    HomeScene s;
    std::vector<std::string> list;
    // Thirty rows with ids 101 to 130. Odd rows share the guid "same" and even rows have none.
    for (int i = 1; i <= 30; ++i) list.push_back(entry(100 + i, 1, "条目" + std::to_string(i), kToday, i % 2 ? "same" : ""));
    s.set("c1:1", tk::Reply::jsonText(reply("news", list)));
    s.open();
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 1));
    auto table = s.table("1");
    // Jumping between far-apart rows makes the table reuse cells. Row r must show "条目(r+1)" and
    // open id 101 + r, regardless of the shared guid.
    for (int row : {0, 1, 25, 26, 2}) {
        table->scrollToRowAtIndexPath({0, row}, pf::TableViewScrollPosition::Top, false);
        s.advance(0.1);
        auto cell = rowAt<QBItem4iPhoneCell>(s, "1", row);
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->itemTitleLabel()->text(), "条目" + std::to_string(row + 1));
        ASSERT_TRUE(s.ui.tap(cell->frontButton()));
        s.advance(1);
        auto detail = std::dynamic_pointer_cast<QBNewsDetailViewController>(s.nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->itemID(), 101 + row);
        s.nav->popViewControllerAnimated(false);
        s.advance(0.1);
    }
}

std::string video(int id, const std::string& title, int width, int height, const std::string& guid) {
    return entry(id, 2, title, kToday, guid, width, height);
}

TEST(PhoneHomeRows, VideoGridThemeBlockAndCardsFollowTheListAfterARefresh) {
    HomeScene s;
    const std::string themes = R"(,"specialthemelist":[{"sptitle":"名家","spid":"7"},{"sptitle":"新秀","spid":"8"}])";
    s.set("c2:1", tk::Reply::jsonText(reply("vidios", {video(31, "视频31", 640, 360, "g31"), video(32, "视频32", 0, 0, "g32")}, themes)));
    s.open();
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 2));
    auto grid = s.home->pageFor("2")->flowView;
    ASSERT_TRUE(grid);
    // The grid has the theme block plus one card per video. The card for a 640×360 video is 224
    // tall, and the one with no size is 70.
    EXPECT_EQ(s.home->flowViewNumberOfCells(*grid), 3);
    EXPECT_EQ(s.home->flowViewHeightForCellAtIndexPath(*grid, {0, 0}), 90);
    EXPECT_EQ(s.home->flowViewHeightForCellAtIndexPath(*grid, {0, 1}), 224);
    EXPECT_EQ(s.home->flowViewHeightForCellAtIndexPath(*grid, {0, 2}), 70);
    EXPECT_EQ(s.home->flowViewNumberOfColumns(*grid), 1);
    EXPECT_EQ(s.home->flowViewMargin(*grid, 5), 13);
    EXPECT_EQ(s.home->flowViewMargin(*grid, 6), 0);

    auto card = std::dynamic_pointer_cast<QBVideoCell>(grid->cellAtIndexPath({0, 1}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), "视频31");
    EXPECT_EQ(card->videoImageView()->frame(), (pf::Rect{15, 15, 265, 157}));
    CenterPosts posts(s);
    ASSERT_TRUE(s.ui.tap(card->videoImageView()));
    s.advance(1);
    auto detail = std::dynamic_pointer_cast<QBNewsDetailViewController>(s.nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), 31);
    // Opening a video posts once, before the push (depth 1), and adds no read mark.
    EXPECT_EQ(posts.depths, std::vector<size_t>{1}); // before the push
    EXPECT_TRUE(!ids().is_array() || ids().empty());
    s.nav->popViewControllerAnimated(false);

    // A theme row is found by its title and opens a ColumnViewController for that theme's spid.
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("新秀"));
    s.advance(1);
    auto column = std::dynamic_pointer_cast<ColumnViewController>(s.nav->topViewController());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->dic().value("spid", ""), "8");
    s.nav->popViewControllerAnimated(false);

    // After a refresh, the card at the same position must show and open the new item 41 with guid
    // g41, not the old one.
    s.set("c2:1", tk::Reply::jsonText(reply("vidios", {video(41, "视频41", 640, 360, "g41")}, themes)));
    s.pullToRefresh(*grid);
    s.settle();
    card = std::dynamic_pointer_cast<QBVideoCell>(grid->cellAtIndexPath({0, 1}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), "视频41");
    EXPECT_EQ(card->videoImageView()->guid(), "g41");
    ASSERT_TRUE(s.ui.tap(card->videoImageView()));
    s.advance(1);
    detail = std::dynamic_pointer_cast<QBNewsDetailViewController>(s.nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), 41);
}

TEST(PhoneHomeRows, NewThemesAfterARefreshShowInTheThemeBlockAndOpenWhatTheyShow) {
    HomeScene s;
    const std::string before = R"(,"specialthemelist":[{"sptitle":"名家","spid":"7"},{"sptitle":"新秀","spid":"8"}])";
    const std::string after = R"(,"specialthemelist":[{"sptitle":"青衣","spid":"9"}])";
    s.set("c2:1", tk::Reply::jsonText(reply("vidios", {video(31, "视频31", 640, 360, "g31")}, before)));
    s.open();
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 2));
    auto grid = s.home->pageFor("2")->flowView;
    ASSERT_TRUE(grid);
    ASSERT_TRUE(s.showsText("名家"));

    s.set("c2:1", tk::Reply::jsonText(reply("vidios", {video(31, "视频31", 640, 360, "g31")}, after)));
    s.pullToRefresh(*grid);
    s.settle();
    EXPECT_FALSE(s.showsText("名家"));
    EXPECT_FALSE(s.showsText("新秀"));
    // With one theme the block is 40 tall, against 90 for two.
    EXPECT_EQ(s.home->flowViewHeightForCellAtIndexPath(*grid, {0, 0}), 40);
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("青衣"));
    s.advance(1);
    auto column = std::dynamic_pointer_cast<ColumnViewController>(s.nav->topViewController());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->dic().value("spid", ""), "9");
}

TEST(PhoneHomeRows, VoteAndWallpaperRowsSizeAndOpenTheirScreens) {
    // The scene lists only categories 4, 1, 2 and 3. Vote and wallpaper tables still exist, at
    // pager indexes 4 and 5.
    HomeScene s({"4", "1", "2", "3"});
    const std::string voteTitle = "一个相当长的投票标题，要在窄屏上折成两行以上才好看出高度";
    s.set("vote:1", tk::Reply::jsonText(R"({"result":"1000","method":"vote","votelist":[{"voteid":9,"votetitle":")" +
                                        voteTitle + R"(","isover":"1","votecontent":"说明","voteusercount":12}]})"));
    s.set("paper:1", tk::Reply::jsonText(
                         R"({"result":"1000","method":"paper","paperlist":[{"paperid":3,"papername":"壁纸三","attachment":{"attachmentwidth":1080,"attachmentheight":1920}},{"paperid":4,"papername":"无图"}]})"));
    s.open();
    auto votes = s.table("5");
    auto papers = s.table("6");
    ASSERT_TRUE(votes && papers);
    // A vote row is its title wrapped at width 290 in the 15-point system font, plus 198.
    const double titleHeight =
        pf::TextMetric::size(voteTitle, pf::Font::systemFont(15), {290, 1e9}, pf::LineBreakMode::WordWrap).height;
    EXPECT_DOUBLE_EQ(s.home->tableViewHeightForRowAtIndexPath(*votes, {0, 0}), titleHeight + 198);
    // A wallpaper row scales its picture to width 280: 280·1920/1080 ≈ 497.8, plus 48, gives ≈
    // 545.8. A paper with no attachment gets height 0.
    EXPECT_NEAR(s.home->tableViewHeightForRowAtIndexPath(*papers, {0, 0}), 280.0 * 1920 / 1080 + 48, 1e-9);
    EXPECT_EQ(s.home->tableViewHeightForRowAtIndexPath(*papers, {0, 1}), 0);

    CenterPosts posts(s);
    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 4));
    ASSERT_TRUE(s.ui.tapRow(*votes, {0, 0}));
    s.advance(1);
    auto vote = std::dynamic_pointer_cast<QBVoteViewController>(s.nav->topViewController());
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->nibName(), "QBVoteViewController");
    EXPECT_EQ(vote->voteID(), 9);
    // isover "1" makes the vote complete.
    EXPECT_TRUE(vote->isComplete());
    EXPECT_EQ(vote->voteTitle(), voteTitle);
    EXPECT_EQ(vote->voteDescription(), "说明");
    EXPECT_FALSE(vote->toShareImage()); // the picture has not loaded
    s.nav->popViewControllerAnimated(false);

    ASSERT_TRUE(s.ui.swipeToPage(*s.home->backgroundScrollView(), 5));
    ASSERT_TRUE(s.ui.tapRow(*papers, {0, 0}));
    s.advance(1);
    auto paper = std::dynamic_pointer_cast<QBBiZhiDetailViewController>(s.nav->topViewController());
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->bizhi().bizhiID, 3);
    EXPECT_FALSE(paper->previewImage());
    EXPECT_EQ(posts.values, (std::vector<std::string>{"YES", "YES"}));
    // Both openings post "YES" after their push, at depth 2.
    EXPECT_EQ(posts.depths, (std::vector<size_t>{2, 2}));
}

TEST(PhoneHomeRows, ACommentCountReachesEveryListedItemOfTheId) {
    HomeScene s;
    s.set("c4:1", tk::Reply::jsonText(reply("contents", {entry(57, 12, "其他57"), entry(58, 1, "新闻58")})));
    s.set("c1:1", tk::Reply::jsonText(reply("news", {entry(57, 1, "新闻57")})));
    s.set("c3:1", tk::Reply::jsonText(reply("poems", {entry(57, 3, "诗57")})));
    s.set("c7:1", tk::Reply::jsonText(reply("others", {entry(57, 7, "其他57")})));
    s.open();
    // A count change for id 57 reaches the id-57 row in every list, while row 58 keeps its 2.
    pf::Value info = {{"contentID", 57}, {"commentcount", 3}};
    pf::NotificationCenter::defaultCenter().post(QBNewsViewController::kCommentCountChanged, info);
    for (const char* id : {"4", "1", "3", "7"}) {
        auto cell = rowAt<QBItem4iPhoneCell>(s, id, 0);
        ASSERT_TRUE(cell) << id;
        EXPECT_EQ(cell->itemCommentCountLabel()->text(), "3评论") << id;
    }
    EXPECT_EQ(rowAt<QBItem4iPhoneCell>(s, "4", 1)->itemCommentCountLabel()->text(), "2评论");
}

TEST(PhoneHomeRows, PoemRowLaysItsCardCentred) {
    for (double width : {320.0, 375.0}) {
        tk::TestScene scene;
        QBPoem poem;
        poem.poemTitle = "声声慢";
        poem.poemAuthors = "李清照";
        poem.poemDate = "2026/12/14";
        auto cell = QBPoemCell::initWithStyle(pf::TableViewCellStyle::Default, "poem", poem, width);
        // The 302-wide card is centred: x = (320 − 302)/2 = 9 at width 320 and 36.5 at width 375.
        EXPECT_EQ(cell->cardView()->frame(), (pf::Rect{(width - 302) / 2, 10, 302, 62}));
        EXPECT_EQ(cell->poemImageView()->frame(), (pf::Rect{5, 6, 72, 50}));
        auto date = scene.ui.within(*cell).findText("2026/12/14");
        ASSERT_TRUE(date);
        EXPECT_EQ(date->frame(), (pf::Rect{230, 44.5, 66, 12}));
        EXPECT_TRUE(scene.ui.within(*cell).findText("李清照"));
    }
}

TEST(PhoneHomeRows, ThemeRowsLaidIntoAVideoCell) {
    tk::TestScene scene;
    // The third theme has no title, but it still gets its own row.
    const pf::Value themes = pf::Value::parse(R"([{"sptitle":"名家"},{"sptitle":"新秀"},{"spid":"9"}])");
    auto cell = QBVideoCell::initwithSpaArray(themes, 320);
    // Three themes give three subviews. The second sits at y 70 with tag 1, its position, and an
    // empty array gives none.
    ASSERT_EQ(cell->subviews().size(), 3u);
    EXPECT_EQ(cell->subviews()[1]->frame(), (pf::Rect{20, 70, 280, 50}));
    EXPECT_EQ(cell->subviews()[1]->tag(), 1);
    EXPECT_TRUE(scene.ui.within(*cell).findText("新秀"));
    EXPECT_TRUE(QBVideoCell::initwithSpaArray(pf::Value::array(), 320)->subviews().empty());
}

} // namespace home_rows_test
