#include "tests/tablet_content/PadNewsTestSupport.h"

#include "content/phone/ContentItemFields.h"
#include "content/tablet/QBMovieSegmentView.h"
#include "content/tablet/QBVideoIPadCell.h"
#include "data/QBUtil.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/QBRequesFailedView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pad_video_test {

using namespace pad_news_test;

constexpr const char* kThemePath = "/mivost/GetSpecialThemeVideoList";

// A video first page carrying `themes` special themes ("spid" 80 + i, title "专题i", the
// description `description(i)`).
std::string videoPage(int themes, const std::string& description = "介绍") {
    std::string list;
    for (int i = 0; i < themes; ++i) {
        if (!list.empty()) list += ",";
        list += R"({"spid":)" + std::to_string(80 + i) + R"(,"sptitle":"专题)" + std::to_string(i) +
                R"(","spcontent":")" + description + "\"}";
    }
    std::string page = contents("2", 100, 4);
    const std::string method = R"("method":"contents")";
    page.replace(page.find(method), method.size(), R"("method":"vidios","specialthemelist":[)" + list + "]");
    return page;
}

// A theme page: `count` videos from id `first` on.
std::string themePage(int first, int count, const char* result = "1000") {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        if (!out.empty()) out += ",";
        out += R"({"contentsid":)" + std::to_string(id) + R"(,"videositeurl":"http://v.example/)" + std::to_string(id) +
               R"(.m3u8","contentstitle":"专题视频)" + std::to_string(id) +
               R"(","attachmentimgurl":"","attachmentid":"t)" + std::to_string(id) + R"(","commentcount":)" +
               std::to_string(id % 50) + "}";
    }
    return std::string(R"({"result":)") + result + R"(,"themevideolist":[)" + out + "]}";
}

std::vector<int> ids(const QBContentList& list) {
    std::vector<int> out;
    for (const auto& item : list) out.push_back(ContentItemFields::itemID(item));
    return out;
}

struct VideoScene : PadNewsScene {
    explicit VideoScene(int themes = 3, const std::string& description = "介绍") {
        news->realVideoPage = true;
        pf::Reachability::shared().setStatus(pf::NetworkStatus::WiFi);
        set("c2:1", tk::Reply::jsonText(videoPage(themes, description)));
        // Theme spid 80 + t, page p: 12 videos from 1000 × (t + 1) + 12 × (p - 1) on; pages
        // above three are empty.
        server.route(kThemePath, [](const tk::RecordedRequest& r) {
            const int theme = std::stoi(r.queryValue("spid")) - 80;
            const int page = std::stoi(r.queryValue("pageno"));
            return tk::Reply::jsonText(themePage(1000 * (theme + 1) + 12 * (page - 1), page > 3 ? 0 : 12));
        });
        open();
        showPage(1);
    }
    // The theme requests so far: "spid:pageno".
    std::vector<std::string> themeAsks() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.path == kThemePath) out.push_back(r.queryValue("spid") + ":" + r.queryValue("pageno"));
        return out;
    }
    // Lets a theme request started by `act` finish.
    void themeLoad(const std::function<void()>& act) {
        act();
        ASSERT_TRUE(runUntil([&] { return news->loadingView()->isHidden(); }));
        advance(0.001);
    }
    void choose(int theme) {
        themeLoad([&] { ui.tap(news->movieSegment()->buttons().at(static_cast<size_t>(theme))); });
    }
    void dragGrid() {
        themeLoad([&] { dragToBottom(*news->flowView()); });
    }
    // The cards the grid shows, by row.
    std::vector<std::shared_ptr<QBVideoIPadCell>> cards() const {
        std::vector<std::shared_ptr<QBVideoIPadCell>> out;
        for (const auto& v : news->flowView()->subviews())
            if (auto c = std::dynamic_pointer_cast<QBVideoIPadCell>(v); c && !c->isHidden()) out.push_back(c);
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a->playButton()->tag() < b->playButton()->tag(); });
        return out;
    }
    std::string played() {
        advance(1);
        auto player = std::dynamic_pointer_cast<QBVideoPlayerViewController>(news->presentedViewController());
        return player ? player->moviePlayer()->contentURL() : std::string();
    }
};

TEST(PadVideoStrip, ButtonsSeparatorsAndSelection) {
    struct Case {
        int themes;
        double width;
        size_t separators;
    };
    for (const Case& c : {Case{3, 916.0 / 3, 2}, Case{1, 916, 0}}) {
        SCOPED_TRACE(c.themes);
        tk::TestScene scene({.tablet = true});
        std::vector<std::string> titles;
        for (int i = 0; i < c.themes; ++i) titles.push_back("专题" + std::to_string(i));
        auto strip = QBMovieSegmentView::initWithTitleArray(titles);
        EXPECT_EQ(strip->frame(), pf::Rect(0, 0, 916, 64));
        ASSERT_EQ(strip->buttons().size(), static_cast<size_t>(c.themes));
        for (size_t i = 0; i < strip->buttons().size(); ++i) {
            const auto& b = strip->buttons()[i];
            EXPECT_EQ(b->frame(), pf::Rect(c.width * static_cast<double>(i), 0, c.width, 64));
            EXPECT_EQ(b->tag(), 100 + static_cast<int>(i));
            ASSERT_TRUE(b->viewWithTag(200 + static_cast<int>(i)));
        }
        ASSERT_EQ(strip->separators().size(), c.separators);
        for (const auto& s : strip->separators()) EXPECT_EQ(s->frame(), pf::Rect(c.width - 1, 15, 1, 34));

        struct Listener : QBMovieSegmentViewDelegate {
            std::vector<int> chosen;
            void qbmovieSegmentDidSelectRowAtIndex(int index) override { chosen.push_back(index); }
        };
        auto listener = std::make_shared<Listener>();
        strip->setDeleagte(listener);
        strip->butAction(*strip->buttons().back());
        strip->butAction(*strip->buttons().back()); // the selected one again: nothing
        const auto& lit = strip->buttons().back();
        EXPECT_EQ(listener->chosen, std::vector<int>{c.themes - 1});
        EXPECT_EQ(lit->backgroundColor(), QBUtil::colorWithRed(229, 228, 228));
        auto title = std::dynamic_pointer_cast<pf::Label>(lit->viewWithTag(200 + c.themes - 1));
        EXPECT_EQ(title->textColor(), QBUtil::colorWithRed(242, 81, 31));
        for (const auto& s : strip->separators()) EXPECT_TRUE(s->isHidden());
        strip->initSegment();
        EXPECT_EQ(strip->index(), -1);
        EXPECT_EQ(lit->backgroundColor(), QBUtil::colorWithRed(51, 51, 51));
        EXPECT_EQ(title->textColor(), pf::Color::whiteColor());
        for (const auto& s : strip->separators()) EXPECT_FALSE(s->isHidden());
    }
}

TEST(PadVideoStrip, ThemesAreTakenOnceFromTheFirstReplyCarryingThem) {
    VideoScene s;
    EXPECT_EQ(s.news->movieSegment()->titleArray(), (std::vector<std::string>{"专题0", "专题1", "专题2"}));
    EXPECT_EQ(s.news->spVidoList().size(), 3u);
    s.set("c2:1", tk::Reply::jsonText(videoPage(1)));
    s.news->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_EQ(s.news->movieSegment()->buttons().size(), 3u);
    EXPECT_EQ(s.news->specialThemes().size(), 3u);
}

TEST(PadVideoTheme, PagesRefreshAndKeptLists) {
    VideoScene s;
    s.choose(0);
    const auto first = s.server.requests().back();
    EXPECT_EQ(first.queryValue("pagesize"), "12");
    EXPECT_EQ(first.queryValue("width"), "500");
    EXPECT_EQ(s.news->themeIndex(), 0);
    EXPECT_EQ(s.news->flowViewNumberOfCells(*s.news->flowView()), 12);
    s.dragGrid();
    s.dragGrid();
    EXPECT_EQ(s.news->spVidoList()[0].size(), 36u);
    s.dragGrid(); // page 4 is empty
    EXPECT_TRUE(s.ui.findText(QBNewsIPadViewController::kNoDataText));
    s.advance(3);
    s.dragGrid(); // the same page again
    EXPECT_EQ(s.themeAsks(), (std::vector<std::string>{"80:1", "80:2", "80:3", "80:4", "80:4"}));
    EXPECT_EQ(s.news->spVidoList()[0].size(), 36u);
    s.themeLoad([&] { s.news->nivRefreshTableDidTriggerRefresh(0); });
    EXPECT_EQ(s.themeAsks().back(), "80:1");
    EXPECT_EQ(ids(s.news->spVidoList()[0]).front(), 1000);
    EXPECT_EQ(s.news->spVidoList()[0].size(), 12u);
    // Back to all videos, then the theme again: its kept list, no request.
    s.ui.tap(s.news->backBut());
    EXPECT_EQ(s.news->flowView()->frame().y(), 64);
    EXPECT_EQ(s.cards().size(), 4u);
    const size_t asked = s.themeAsks().size();
    s.ui.tap(s.news->movieSegment()->buttons()[0]);
    s.advance(0.5);
    EXPECT_EQ(s.themeAsks().size(), asked);
    EXPECT_EQ(s.news->flowViewNumberOfCells(*s.news->flowView()), 12);
}

TEST(PadVideoTheme, FailuresOfferARetryOfTheSameTheme) {
    for (tk::Reply reply : {tk::Reply::jsonText(themePage(1, 3, "1002")), tk::Reply::close()}) {
        VideoScene s;
        s.server.route(kThemePath, reply);
        s.choose(1);
        EXPECT_FALSE(s.news->requestFailedView()->isHidden());
        EXPECT_TRUE(s.ui.findText(QBNewsIPadViewController::kNetworkErrorText));
        EXPECT_TRUE(s.news->spVidoList()[1].empty());
        s.server.route(kThemePath, tk::Reply::jsonText(themePage(2000, 5)));
        s.themeLoad([&] { s.news->requestFailedView()->refreshButtonBlock()(); });
        EXPECT_EQ(s.themeAsks(), (std::vector<std::string>{"81:1", "81:1"}));
        EXPECT_EQ(s.news->spVidoList()[1].size(), 5u);
    }
}

TEST(PadVideoTheme, ALongReplyIsLoggedAsAShortPrefixWithoutTheKey) {
    VideoScene s;
    std::string reply = themePage(1, 12);
    ASSERT_GT(reply.size(), pf::kLoggedReplyBytes);
    reply.insert(reply.find('{') + 1, R"("pkey":"s3cr3t-key",)");
    s.server.route(kThemePath, tk::Reply::jsonText(reply));
    pf::Log::shared().clear();
    s.choose(0);
    ASSERT_EQ(s.news->spVidoList()[0].size(), 12u);
    bool logged = false;
    for (const auto& line : pf::Log::shared().lines()) {
        EXPECT_EQ(line.find("s3cr3t-key"), std::string::npos) << line;
        if (line.find("themevideolist") == std::string::npos) continue;
        logged = true;
        EXPECT_LE(line.size(), pf::kLoggedReplyBytes + std::string_view("…").size());
        EXPECT_TRUE(line.ends_with("…")) << line;
    }
    EXPECT_TRUE(logged);
}

TEST(PadVideoTheme, EveryThemeKeepsItsOwnCounterAndItsOwnReplies) {
    VideoScene s(5);
    s.choose(3);
    s.dragGrid();
    s.choose(4);
    EXPECT_EQ(s.news->spPageArray()[3], 3);
    EXPECT_EQ(s.news->spPageArray()[4], 1);
    // A reply that arrives after another theme was chosen goes to its own theme.
    s.server.hold(kThemePath);
    // Counted before asking: the request may reach the server before the loop turns.
    const size_t asked = s.server.requests().size();
    s.news->nivRefreshTableDidTriggerRefresh(0); // asks theme 4 again
    ASSERT_TRUE(s.server.waitForRequests(asked + 1));
    s.ui.tap(s.news->movieSegment()->buttons()[3]);
    s.server.release(kThemePath);
    ASSERT_TRUE(s.runUntil([&] { return s.news->loadingView()->isHidden(); }));
    s.advance(0.001);
    EXPECT_EQ(ids(s.news->spVidoList()[3]).size(), 24u);
    EXPECT_EQ(ids(s.news->spVidoList()[4]).front(), 5000);
    EXPECT_EQ(s.themeAsks(), (std::vector<std::string>{"83:1", "83:2", "84:1", "84:1"}));
}

TEST(PadVideoTheme, BoxGeometryFollowsTheDescription) {
    const std::string shortText = "介绍";
    const std::string longText(600, 'x');
    double shortBottom = 0;
    for (const std::string& text : {shortText, longText}) {
        VideoScene s(3, text);
        s.choose(2);
        const auto& box = s.news->spInfoView();
        EXPECT_FALSE(box->isHidden());
        EXPECT_EQ(s.news->spTitleLabel()->frame().origin, pf::Point(35, 30));
        EXPECT_EQ(s.news->spTitleLabel()->text(), "专题2");
        const pf::Rect d = s.news->contexLabel()->frame();
        EXPECT_EQ(d.origin, pf::Point(35, 67));
        EXPECT_LE(d.width(), 848);
        EXPECT_EQ(box->frame(), pf::Rect(0, 64, 876, d.maxY() + 5));
        EXPECT_EQ(s.news->backBut()->frame(), pf::Rect(776, 15, 100, 50));
        EXPECT_EQ(s.news->flowView()->frame(), pf::Rect(20, box->frame().maxY(), 876, 698 - box->frame().maxY()));
        if (text == shortText) shortBottom = box->frame().maxY();
        else EXPECT_GT(box->frame().maxY(), shortBottom + 20);
        // A second tap on the video entry of the strip returns to all videos.
        s.news->categoryButtonDidClickAtIndex(1, "视频");
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(s.news->themeIndex(), -1);
        EXPECT_EQ(s.news->flowView()->frame(), pf::Rect(20, 64, 876, 634));
    }
}

TEST(PadVideoGrid, CardsShowAndPlayTheVideoOfTheirRow) {
    VideoScene s;
    auto check = [&](const std::vector<int>& expected) {
        const auto cards = s.cards();
        ASSERT_GE(cards.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto& c = cards[i];
            EXPECT_EQ(c->frame(), pf::Rect(292.0 * static_cast<double>(i), 0, 292, 268));
            EXPECT_EQ(c->contentView()->frame(), pf::Rect(0, 0, 292, 265));
            EXPECT_EQ(c->pictureView()->frame(), pf::Rect(17, 35, 258, 163));
            EXPECT_EQ(c->titleLabel()->frame(), pf::Rect(17, 203, 258, 36));
            EXPECT_EQ(c->playButton()->frame(), pf::Rect(0, 0, 292, 198));
            const pf::Rect count = c->commentCountLabel()->frame();
            EXPECT_EQ(count.maxX(), 275);
            EXPECT_EQ(count.y(), 239);
            EXPECT_EQ(c->commentIcon()->frame(), pf::Rect(count.x() - 18, count.y() + 1, 14, 15));
            EXPECT_EQ(c->commentButton()->frame(), pf::Rect(count.x() - 23, count.y() - 5, 60, 25));
            const int id = expected[i];
            EXPECT_EQ(c->commentCountLabel()->text(), std::to_string(id % (id >= 1000 ? 50 : 200)) + "评论");
            EXPECT_EQ(c->pictureView()->guid(), (id >= 1000 ? "t" : "g") + std::to_string(id));
        }
    };
    check({100, 101, 102});
    s.choose(0);
    check({1000, 1001, 1002});
    ASSERT_TRUE(s.ui.tap(s.cards()[1]->playButton()));
    EXPECT_EQ(s.played(), "http://v.example/1001.m3u8");
    EXPECT_EQ(s.news->presentedViewController()->modalTransitionStyle(), pf::ModalTransitionStyle::CrossDissolve);
    s.news->dismissViewControllerAnimated(false);
    s.ui.tap(s.news->backBut());
    s.advance(0.5);
    check({100, 101, 102});
}

TEST(PadVideoGrid, AFingerOnACardsTitlePlaysItsVideoAsThePictureDoes) {
    VideoScene s;
    s.choose(0);
    const auto card = s.cards()[1];
    const auto title = card->titleLabel();
    ASSERT_EQ(title->text().empty(), false);
    // Where the title's first line is drawn, and where its last characters are.
    for (const pf::Point at : {pf::Point{20, 8}, pf::Point{title->bounds().width() - 30, 8}}) {
        SCOPED_TRACE(at.x);
        ASSERT_TRUE(s.ui.tapAt(title->convertPoint(at, nullptr)));
        EXPECT_EQ(s.played(), "http://v.example/1001.m3u8");
        s.news->dismissViewControllerAnimated(false);
        s.advance(0.5);
    }
}

TEST(PadVideoGrid, CellularAsksFirst) {
    struct Case {
        pf::NetworkStatus network;
        const char* answer; // nullptr: no question
        bool plays;
    };
    const Case cases[] = {
        {pf::NetworkStatus::WiFi, nullptr, true},
        {pf::NetworkStatus::Cellular, "确定", true},
        {pf::NetworkStatus::Cellular, "取消", false},
    };
    for (const Case& c : cases) {
        VideoScene s;
        pf::Reachability::shared().setStatus(c.network);
        s.choose(0);
        ASSERT_TRUE(s.ui.tap(s.cards()[0]->playButton()));
        s.advance(0.5);
        const auto dialogs = s.ui.dialogs();
        auto* alert = dialogs.empty() ? nullptr : dynamic_cast<pf::AlertView*>(dialogs.back().get());
        EXPECT_EQ(alert != nullptr, c.answer != nullptr);
        if (alert) {
            EXPECT_EQ(alert->message(), QBNewsIPadViewController::kCellularText);
            ASSERT_TRUE(s.ui.tapDialogButton(c.answer));
        }
        EXPECT_EQ(s.played(), c.plays ? "http://v.example/1000.m3u8" : "");
        pf::Reachability::shared().setStatus(pf::NetworkStatus::WiFi);
    }
}

} // namespace pad_video_test
