// The status row: its frames in the three layouts, its height and separator, what a status
// record fills in, that laying out loads no picture, a reused row, and the taps it reports.
#include "microblog/WeiboCell.h"
#include "microblog/QBWeiboCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/RichTextLabel.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace weibo_cell_test {

// Returns a default pf::Value when the text does not parse, so a malformed or odd fixture becomes
// an empty value instead of stopping the test.
pf::Value json(const char* text) { return pf::parseJSON(text).value_or(pf::Value()); }

// The lower edge of a view in its parent's coordinates: a frame at y 65 with height 40 gives 105.
// The layout checks below stack each view a fixed gap under this edge.
double bottom(const pf::View& v) { return v.frame().y() + v.frame().height(); }

// Each coordinate is a separate non-fatal check, so one wrong frame reports every differing
// component and the test goes on.
void expectFrame(const pf::View& v, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(v.frame().x(), x);
    EXPECT_DOUBLE_EQ(v.frame().y(), y);
    EXPECT_DOUBLE_EQ(v.frame().width(), w);
    EXPECT_DOUBLE_EQ(v.frame().height(), h);
}

// A status with avatar, verified badge, its own picture and a body holding a hashtag, a mention
// and a link, but no repost. The counts 3 and 4 appear in the repost box text; 12 and 34 appear in
// the tablet list's own-counts label.
WeiboCell::Content plain() {
    WeiboCell::Content c;
    c.cellIdentifier = "3900123456789012345";
    c.headerImageViewUrl = "http://img/avatar.jpg";
    c.headerImageViewGuid = "u/77";
    c.showVerifiedImageView = true;
    c.name = "国粹频道";
    c.date = "今天09:30";
    c.info = "#京剧# 今晚八点 @梅派传人 直播，详见 http://t.cn/Rab9 。";
    c.infoImageViewUrl = "http://pic/bmiddle/1.jpg";
    // The same "small" plus status id form that fromStatus produces for a status picture.
    c.infoImageViewGuid = "small3900123456789012345";
    c.comefrom = "微博 weibo.com";
    c.rePostCount = 3;
    c.commentCount = 4;
    c.myRepostCount = 12;
    c.myCommentCount = 34;
    c.showLineView = true;
    return c;
}

// The plain status with its picture moved to the repost, so the row draws the repost box and no
// status picture.
WeiboCell::Content repost() {
    WeiboCell::Content c = plain();
    c.infoImageViewUrl.clear();
    c.infoImageViewGuid.clear();
    c.rePostInfo = "原微博：《贵妃醉酒》选段，欢迎转发 [哈哈]";
    c.rePostInfoImageViewUrl = "http://pic/bmiddle/2.jpg";
    c.rePostInfoImageViewGuid = "small42";
    return c;
}

// The expected frames for one layout. rbX/rbW are checked against the repost body label, rpX/rpW
// the repost picture, rcX/rcW the repost count label, boxX/boxW the repost box, pX/pW/pH the
// status picture, and pad is added under the last view to give the row height.
struct Geometry {
    WeiboCell::Layout layout;
    const char* name;
    pf::Rect avatar, badge, nameLabel;
    double bodyX, bodyY, bodyW;
    double rbX, rbW, rpX, rpW, rcX, rcW, boxX, boxW, pX, pW, pH;
    double pad;
};

// The two tablet layouts share every x and offset and differ only in widths (for example body 526
// against 366). The phone's status picture is 163 high and the tablets' 134, while the repost
// picture is 163 in every layout.
const Geometry kLayouts[] = {
    {WeiboCell::Layout::Phone,
     "phone",
     {15, 18, 34, 34},
     {34, 39, 14, 14},
     {60, 20, 232, 20},
     11,
     65,
     296,
     22,
     275,
     28,
     264,
     28,
     264,
     18.5,
     283,
     17,
     286,
     163,
     10},
    {WeiboCell::Layout::TabletList,
     "tablet list",
     {28, 22, 34, 34},
     {48, 45, 15, 15},
     {78, 25, 510, 20},
     72,
     61,
     526,
     84,
     497,
     90,
     485,
     90,
     485,
     78,
     510,
     78,
     510,
     134,
     20},
    {WeiboCell::Layout::TabletUser,
     "tablet user page",
     {28, 22, 34, 34},
     {48, 45, 15, 15},
     {78, 25, 350, 20},
     72,
     61,
     366,
     84,
     337,
     90,
     325,
     90,
     325,
     78,
     350,
     78,
     350,
     134,
     20},
};

// The row after a layout call: everything but the date line, which differs by device.
void expectPlainFrames(const WeiboCell& cell, const Geometry& g) {
    // Fatal checks here keep the dereferences below from crashing when a view was not built.
    ASSERT_TRUE(cell.headerImageView() && cell.infoLabel() && cell.infoImageView());
    const pf::View* holder = cell.headerImageView()->superview();
    ASSERT_TRUE(holder);
    // The avatar sits in a 34-point holder with a 2-point inset on each side: 2 + 30 + 2 = 34.
    expectFrame(*holder, g.avatar.x(), g.avatar.y(), 34, 34);
    expectFrame(*cell.headerImageView(), 2, 2, 30, 30);
    EXPECT_EQ(cell.headerImageView()->reuseIdentifier(), "header");
    expectFrame(*cell.verifiedImageView(), g.badge.x(), g.badge.y(), g.badge.width(), g.badge.height());
    expectFrame(*cell.nameLabel(), g.nameLabel.x(), g.nameLabel.y(), g.nameLabel.width(), 20);
    const pf::Rect body = cell.infoLabel()->frame();
    EXPECT_DOUBLE_EQ(body.x(), g.bodyX);
    EXPECT_DOUBLE_EQ(body.y(), g.bodyY);
    EXPECT_DOUBLE_EQ(body.width(), g.bodyW);
    // The body label is sized to its text and must end up below the starting label height, so it
    // shrinks rather than keeping the start value.
    EXPECT_DOUBLE_EQ(body.height(), cell.infoLabel()->optimumSize().height);
    EXPECT_LT(body.height(), WeiboCell::kLabelStartHeight);
    // The picture sits 10 under the body: on the phone a body at y 65 with height 40 puts it at y
    // 115.
    expectFrame(*cell.infoImageView(), g.pX, bottom(*cell.infoLabel()) + 10, g.pW, g.pH);
    EXPECT_EQ(cell.infoImageView()->reuseIdentifier(), "info");
    // A plain status creates no repost views at all.
    EXPECT_EQ(cell.rePostInfoLabel(), nullptr);
    EXPECT_EQ(cell.rePostBoxView(), nullptr);
}

void expectRepostFrames(const WeiboCell& cell, const Geometry& g) {
    // The repost chain: box top 11 under the body, repost text 27 under the body (16 inside the
    // box), picture 9 under the text, a 10-high count label 9 under the picture, and the box
    // ending 13 under that label. With the body ending at 100, the box starts at 111 and the text
    // at 127.
    ASSERT_TRUE(cell.infoLabel() && cell.rePostInfoLabel() && cell.rePostInfoImageView() && cell.rePostBoxView());
    const double bodyB = bottom(*cell.infoLabel());
    const pf::Rect rb = cell.rePostInfoLabel()->frame();
    EXPECT_DOUBLE_EQ(rb.x(), g.rbX);
    EXPECT_DOUBLE_EQ(rb.y(), bodyB + 27);
    EXPECT_DOUBLE_EQ(rb.width(), g.rbW);
    expectFrame(*cell.rePostInfoImageView(), g.rpX, bottom(*cell.rePostInfoLabel()) + 9, g.rpW, 163);
    // The repost picture must report that its frame was reset.
    EXPECT_TRUE(cell.rePostInfoImageView()->isResetImageViewFrame());
    expectFrame(*cell.rePostCommentLabel(), g.rcX, bottom(*cell.rePostInfoImageView()) + 9, g.rcW, 10);
    EXPECT_EQ(cell.rePostCommentLabel()->text(), "转发（3）| 评论（4）");
    const double boxBottom = bottom(*cell.rePostCommentLabel()) + 13;
    expectFrame(*cell.rePostBoxView(), g.boxX, bodyB + 11, g.boxW, boxBottom - (bodyB + 11));
    // The box is the first subview, so it is drawn behind the labels inside it.
    EXPECT_EQ(cell.contentView()->subviews().front(), cell.rePostBoxView());
    // The earlier status picture view may stay with the cell, but not on the row.
    EXPECT_TRUE(!cell.infoImageView() || !cell.infoImageView()->superview());
}

TEST(WeiboCell, FramesOfAPlainAndARepostedStatusInEachLayout) {
    // Each layout gets its own scene, tablet or not. One cell is loaded with a plain status and
    // then a repost, so the second pass also covers a cell turning from plain into repost.
    for (const Geometry& g : kLayouts) {
        SCOPED_TRACE(g.name);
        const bool tablet = g.layout != WeiboCell::Layout::Phone;
        tk::TestScene scene({.tablet = tablet});
        auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
        EXPECT_EQ(cell->selectionStyle(), pf::TableViewCellSelectionStyle::None);

        cell->load(g.layout, plain());
        expectPlainFrames(*cell, g);
        double b = bottom(*cell->infoImageView());
        // On tablets the date line sits 18 under the last content view, and the source label
        // follows the date with a 20-point gap and a "来自 " prefix. The own-counts label moves to x
        // 400 or 240, and the user page shows only the repost count.
        if (tablet) {
            const pf::Rect date = cell->dateLabel()->frame();
            EXPECT_DOUBLE_EQ(date.x(), 78);
            EXPECT_DOUBLE_EQ(date.y(), b + 18);
            EXPECT_EQ(cell->dateLabel()->text(), "今天09:30");
            const pf::Rect from = cell->comefromLabel()->frame();
            EXPECT_DOUBLE_EQ(from.x(), date.x() + date.width() + 20);
            EXPECT_DOUBLE_EQ(from.y(), date.y());
            EXPECT_EQ(cell->comefromLabel()->text(), "来自 微博 weibo.com");
            const pf::Rect own = cell->myRepostCommentLabel()->frame();
            EXPECT_DOUBLE_EQ(own.y(), date.y());
            EXPECT_DOUBLE_EQ(own.x(), g.layout == WeiboCell::Layout::TabletList ? 400 : 240);
            EXPECT_DOUBLE_EQ(own.width(), g.layout == WeiboCell::Layout::TabletList ? 228 : 190);
            EXPECT_EQ(cell->myRepostCommentLabel()->text(),
                      g.layout == WeiboCell::Layout::TabletList ? "转发（12） 评论（34）" : "转发（12）");
            // The row ends under whichever of date and source reaches lower.
            b = std::max(bottom(*cell->dateLabel()), bottom(*cell->comefromLabel()));
        } else {
            // On the phone the date sits at a fixed place under the name, so the row height
            // depends only on the picture's bottom.
            expectFrame(*cell->dateLabel(), 60, 40, 232, 12);
            expectFrame(*cell->commentButton(), 287, 21, 24, 17);
        }
        // Height is the last bottom plus the layout's pad: a phone picture ending at 300 gives a
        // 310-point row.
        EXPECT_DOUBLE_EQ(cell->height(), b + g.pad);
        ASSERT_TRUE(cell->lineView());
        // The separator takes the row's last point, one above its height, and spans 1004 on
        // tablets and 300 on the phone. Being the last subview keeps it above everything else.
        EXPECT_DOUBLE_EQ(cell->lineView()->frame().y(), cell->height() - 1);
        EXPECT_DOUBLE_EQ(cell->lineView()->frame().width(), tablet ? 1004 : 300);
        EXPECT_EQ(cell->contentView()->subviews().back(), cell->lineView());

        cell->load(g.layout, repost());
        expectRepostFrames(*cell, g);
        b = bottom(*cell->rePostBoxView());
        if (tablet) {
            EXPECT_DOUBLE_EQ(cell->dateLabel()->frame().y(), b + 18);
            b = std::max(bottom(*cell->dateLabel()), bottom(*cell->comefromLabel()));
        }
        EXPECT_DOUBLE_EQ(cell->height(), b + g.pad);
        // The tablet list has no comment button; the phone and the user page do, and the user
        // page's sits at 405,25 at 32 by 24.
        EXPECT_EQ(cell->commentButton() != nullptr, g.layout != WeiboCell::Layout::TabletList);
        if (g.layout == WeiboCell::Layout::TabletUser) expectFrame(*cell->commentButton(), 405, 25, 32, 24);
    }
}

TEST(WeiboCell, WithoutADateTheSourceStartsTheTabletDateLine) {
    tk::TestScene scene({.tablet = true});
    auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
    WeiboCell::Content c = plain();
    // With no date and no picture, the source label takes the date's x of 78 and sits 18 under the
    // body.
    c.date.clear();
    c.infoImageViewUrl.clear();
    cell->loadiPadCellIdentifier(c);
    EXPECT_DOUBLE_EQ(cell->comefromLabel()->frame().x(), 78);
    EXPECT_DOUBLE_EQ(cell->comefromLabel()->frame().y(), bottom(*cell->infoLabel()) + 18);
}

// heightFor computes the height without building views and must match the built row for every
// shape in every layout. The same cell is reloaded through all shapes, so leftover views from the
// previous shape must not change the height.
TEST(WeiboCell, TheHeightMeasuredFromTheTextsIsTheBuiltRowsInEveryShape) {
    struct Shape {
        const char* name;
        void (*change)(WeiboCell::Content&);
    };
    // Each change starts from a fresh plain(); the repost shapes replace it whole.
    const Shape shapes[] = {
        {"plain with picture", [](WeiboCell::Content&) {}},
        {"plain without picture", [](WeiboCell::Content& c) { c.infoImageViewUrl.clear(); }},
        {"repost with picture", [](WeiboCell::Content& c) { c = repost(); }},
        {"repost without picture",
         [](WeiboCell::Content& c) {
             c = repost();
             c.rePostInfoImageViewUrl.clear();
         }},
        {"no text", [](WeiboCell::Content& c) { c.info.clear(); }},
        {"no text, repost",
         [](WeiboCell::Content& c) {
             c = repost();
             c.info.clear();
         }},
        {"no date", [](WeiboCell::Content& c) { c.date.clear(); }},
        {"no source", [](WeiboCell::Content& c) { c.comefrom.clear(); }},
        {"no date and no source",
         [](WeiboCell::Content& c) {
             c.date.clear();
             c.comefrom.clear();
         }},
        {"long texts with faces and a line break",
         [](WeiboCell::Content& c) {
             c = repost();
             c.info = "《贵妃醉酒》[哈哈][鼓掌] 海岛冰轮初转腾，见玉兔，玉兔又早东升。那冰轮离海岛，乾坤分外明。"
                      "\n皓月当空，恰便似嫦娥离月宫，奴似嫦娥离月宫。 #京剧# @梅派传人 http://t.cn/Rab9xyz";
             // Doubling the long text forces the repost body onto many lines.
             c.rePostInfo = c.info + c.info;
         }},
        {"markup characters", [](WeiboCell::Content& c) { c.info = "<b>a & b</b> \"quoted\" 'x' <img src =y>"; }},
    };
    for (const Geometry& g : kLayouts) {
        tk::TestScene scene({.tablet = g.layout != WeiboCell::Layout::Phone});
        auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(g.name) + ": " + shape.name);
            WeiboCell::Content c = plain();
            shape.change(c);
            const double measured = WeiboCell::heightFor(g.layout, c);
            cell->load(g.layout, c);
            EXPECT_DOUBLE_EQ(measured, cell->height());
        }
    }
}

TEST(WeiboCell, SeparatorIsOnePointOnlyOnScreensOfOnePixelPerPoint) {
    struct Case {
        bool tablet;
        double scale;
        double height; // points
        double thickness;
    };
    // Only a one-scale phone 480 points high or a one-scale tablet gets a full-point line. A
    // one-scale phone 568 high still gets 0.5, like every two-scale screen.
    const Case cases[] = {
        {false, 2, 568, 0.5}, {false, 1, 480, 1}, {false, 1, 568, 0.5}, {true, 1, 768, 1}, {true, 2, 768, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.height));
        tk::TestScene scene({.tablet = c.tablet});
        // The device values are set after the scene and before the cell is made, so the cell reads
        // them when it is built or loaded.
        pf::Environment::current().device().scale = c.scale;
        pf::Environment::current().device().screenHeight = c.height;
        auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
        cell->load(c.tablet ? WeiboCell::Layout::TabletList : WeiboCell::Layout::Phone, plain());
        ASSERT_TRUE(cell->lineView());
        EXPECT_DOUBLE_EQ(cell->lineView()->frame().height(), c.thickness);
        WeiboCell::Content noLine = plain();
        noLine.showLineView = false;
        // Reloading the same cell with the separator turned off must drop the line view it had.
        cell->loadCellIdentifier(noLine);
        EXPECT_EQ(cell->lineView(), nullptr);
    }
}

TEST(WeiboCell, AStatusRecordFillsTheRow) {
    tk::TestScene scene;
    pf::Value status = json(R"({"id": 3900123456789012345, "text": "转发",
        "source": "<a href=\"http://app\" rel=\"nofollow\">戏曲客户端</a>",
        "reposts_count": 1, "comments_count": 2, "bmiddle_pic": "http://pic/1.jpg",
        "user": {"screen_name": "票友", "profile_image_url": "http://img/a.jpg", "profile_url": "u/9", "verified": true},
        "retweeted_status": {"id": 42, "text": "原文", "bmiddle_pic": "http://pic/2.jpg", "reposts_count": 5,
                             "comments_count": 6}})");
    // The id exceeds 2^53, so the check that all its digits survive fails if the number passes
    // through a double. Because the retweet has text, its text, repost count and picture fill the
    // repost fields and the status's own picture is dropped. The comment count of 2 still comes
    // from the status itself.
    WeiboCell::Content c = WeiboCell::Content::fromStatus(status, false, true);
    EXPECT_EQ(c.cellIdentifier, "3900123456789012345");
    EXPECT_EQ(c.name, "票友");
    EXPECT_TRUE(c.showVerifiedImageView);
    EXPECT_EQ(c.headerImageViewGuid, "u/9");
    // The source is the inner text of the anchor markup.
    EXPECT_EQ(c.comefrom, "戏曲客户端");
    EXPECT_EQ(c.rePostInfo, "原文");
    EXPECT_EQ(c.rePostInfoImageViewGuid, "small42");
    EXPECT_TRUE(c.infoImageViewUrl.empty());
    EXPECT_EQ(c.rePostCount, 5);
    EXPECT_EQ(c.myCommentCount, 2);

    // The list server's statuses carry their repost only with a non-zero "weibocontentid".
    EXPECT_TRUE(WeiboCell::Content::fromStatus(status, true, true).rePostInfo.empty());
    // Setting a non-zero id turns the repost back on when the second argument is true.
    status["weibocontentid"] = 7;
    EXPECT_EQ(WeiboCell::Content::fromStatus(status, true, true).rePostInfo, "原文");

    // A reposted status without "text" is drawn as a plain status with its own picture.
    for (const char* emptyRepost : {R"({})", R"({"text": ""})", R"({"text": null})"}) {
        // Each variant replaces the retweet, so the status's own picture returns, with "small"
        // plus the status id as its guid.
        status["retweeted_status"] = json(emptyRepost);
        const WeiboCell::Content p = WeiboCell::Content::fromStatus(status, false, true);
        EXPECT_TRUE(p.rePostInfo.empty());
        EXPECT_EQ(p.infoImageViewUrl, "http://pic/1.jpg");
        EXPECT_EQ(p.infoImageViewGuid, "small3900123456789012345");
        auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
        cell->loadCellIdentifier(p);
        EXPECT_TRUE(cell->infoImageView());
        EXPECT_FALSE(cell->rePostBoxView());
    }
    // Any other shape gives an empty row, not a crash.
    for (const char* odd : {"null", "[]", R"("x")", R"({"user": 3, "retweeted_status": [1]})"}) {
        auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
        // Each odd value is built with the other argument pair and loaded on a fresh cell, which
        // must still report a positive height.
        cell->loadiPadCellIdentifier(WeiboCell::Content::fromStatus(json(odd), true, false));
        EXPECT_GT(cell->height(), 0);
    }
}

TEST(WeiboCell, LayingOutRequestsNoPicture) {
    tk::FakeServer server;
    // The scene points at the fake server, and the avatar and repost picture URLs target it, so
    // any picture fetch would show up as a request.
    tk::TestScene scene({.serverHost = server.host()});
    WeiboCell::Content c = repost();
    const std::string base = "http://" + server.host();
    c.headerImageViewUrl = base + "/a.jpg";
    c.rePostInfoImageViewUrl = base + "/b.jpg";
    auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
    // The loads go repost, plain, repost on one cell, so rebuilding the picture views also starts
    // no fetch.
    for (int i = 0; i < 3; ++i) cell->loadCellIdentifier(i == 1 ? plain() : c);
    scene.advance(1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(cell->headerImageView()->isRequesting());
    EXPECT_FALSE(cell->rePostInfoImageView()->isRequesting());
}

TEST(WeiboCell, AReusedRowShowsItsDateBadgeNameAndCommentButtonAgain) {
    tk::TestScene scene;
    auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
    cell->loadCellIdentifier(plain());
    // Kept from the first call to check that the second reuses the same label object rather than
    // making a new one.
    const auto name = cell->nameLabel();
    WeiboCell::Content second = plain();
    second.name = "另一位";
    second.date = "昨天10:00";
    cell->loadCellIdentifier(second);
    // Each of the four views must be back in the content view after the reload.
    const auto& shown = cell->contentView()->subviews();
    for (const std::shared_ptr<pf::View>& v : std::vector<std::shared_ptr<pf::View>>{
             cell->dateLabel(), cell->verifiedImageView(), cell->nameLabel(), cell->commentButton()}) {
        ASSERT_TRUE(v);
        EXPECT_NE(std::find(shown.begin(), shown.end(), v), shown.end());
    }
    EXPECT_EQ(cell->nameLabel(), name);
    EXPECT_EQ(cell->nameLabel()->text(), "另一位");
    EXPECT_EQ(cell->dateLabel()->text(), "昨天10:00");
    // Nothing of the first call stays behind.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const auto& v) { return dynamic_cast<pf::RichTextLabel*>(v.get()) != nullptr; }),
              1);
}

// Every operation heard, with its argument.
struct Listener : WeiboCellDelegate {
    void weiboCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& id) override {
        heard.push_back("header " + id);
    }
    void weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& id) override {
        heard.push_back("info " + id);
    }
    void weiboCellRClabelDidSelectLinkWithURL(const std::string& url) override { heard.push_back("link " + url); }
    void weiboCellRClabelDidSelectWithReuseIdentifier(const std::string& id) override { heard.push_back("body " + id); }
    void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& id) override {
        heard.push_back("comment " + id);
    }
    std::vector<std::string> heard;
};

TEST(WeiboCell, TapsReachTheDelegateWithTheCellIdentifier) {
    tk::TestScene scene;
    auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "row");
    WeiboCell::Content c = plain();
    c.cellIdentifier = "77";
    c.info = "#京剧# http://t.cn/Rab9 https://t.cn/Sx2 @梅派传人";
    cell->loadCellIdentifier(c);
    // The cell is put on screen so the simulated taps reach its views.
    scene.screen()->addSubview(cell);
    auto listener = std::make_shared<Listener>();
    auto& ui = scene.ui;
    const auto tapAll = [&] {
        ui.tap(cell->headerImageView());
        ui.tap(cell->infoImageView());
        ui.tapLink(*cell->infoLabel(), "http://t.cn/Rab9");
        ui.tapLink(*cell->infoLabel(), "https://t.cn/Sx2");
        ui.tapLink(*cell->infoLabel(), "#京剧#");
        ui.tapLink(*cell->infoLabel(), "@梅派传人");
        ui.tapOutsideLinks(*cell->infoLabel());
        ui.tap(cell->commentButton());
    };
    // Taps before any delegate is set must report nothing.
    tapAll();
    EXPECT_TRUE(listener->heard.empty());
    cell->setDelegate(listener);
    tapAll();
    // The header and picture report the cell identifier "77", not the views' own "header" and
    // "info". Of the four links only the http one is reported. A tap outside the links reports the
    // body, and https, hashtag and mention taps report nothing.
    EXPECT_EQ(listener->heard,
              (std::vector<std::string>{"header 77", "info 77", "link http://t.cn/Rab9", "body 77", "comment 77"}));
    // A picture view of another identifier reports nothing.
    listener->heard.clear();
    // Renaming the picture view's identifier away from "info" silences its tap, so taps are routed
    // by that identifier.
    cell->infoImageView()->setReuseIdentifier("other");
    ui.tap(cell->infoImageView());
    EXPECT_TRUE(listener->heard.empty());
}

TEST(WeiboCell, TheWaterfallCellIsClearAndKeepsItsAvatar) {
    tk::TestScene scene;
    // The waterfall cell keeps the reuse identifier it was made with and has a clear background.
    auto cell = QBWeiboCell::initWithReuseIdentifier("3900");
    EXPECT_EQ(cell->reuseIdentifier(), "3900");
    EXPECT_EQ(cell->backgroundColor(), pf::Color::clear());
    auto avatar = QBWebViewWithImage::initWithFrame({0, 0, 30, 30}, "http://img/a.jpg", "u/1");
    // The setter must store the very avatar object passed in, not a copy.
    cell->setHeaderImageView(avatar);
    EXPECT_EQ(cell->headerImageView(), avatar);
}

} // namespace weibo_cell_test
