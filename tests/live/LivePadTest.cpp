// The tablet's live tab: its two panes, how it loads, its rows, the per-pane pull to refresh,
// and its player's question, stop and observers.
#include "LiveTestSupport.h"

#include "data/QBUtil.h"
#include "media/QBLiveViewController_iPad.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MediaNotifications.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBiPadTopBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace live_pad_test {

using Live = QBLiveViewController_iPad;

struct PadScene : live_test::LiveServerScene {
    explicit PadScene(const std::string& now = "20:30") : LiveServerScene(now, true) {}

    void open() {
        window->setRootViewController(live);
        settle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !live->liveIsLoading() && !live->jiemuIsLoading(); }));
        advance(0.4);
    }
    std::shared_ptr<pf::TableViewCell> cellAt(int row) const {
        return live->liveTableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
    }
    bool playing() const { return live->mpController() && live->playButton()->isHidden(); }
    bool idle() const {
        return !live->mpController() && !live->playButton()->isHidden() && live->indicatorView()->isHidden();
    }

    std::shared_ptr<Live> live = Live::initWithNibName("QBLiveViewController_iPad");
};

// The content view's labels, back to front: the time, then the name.
std::vector<std::shared_ptr<pf::Label>> labelsOf(const pf::TableViewCell& cell) {
    std::vector<std::shared_ptr<pf::Label>> out;
    for (const auto& sub : cell.contentView()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<pf::Label>(sub)) out.push_back(label);
    }
    return out;
}

TEST(LivePad, TwoPanesUnderTheTopBar) {
    PadScene s;
    s.open();
    auto side = s.ui.find<CustomIPadTabView>();
    ASSERT_TRUE(side);
    auto selected = s.ui.within(*side).findName("selectedRow");
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->frame().y(), CustomIPadTabView::kRowsTop + 2 * CustomIPadTabView::kRowHeight);
    auto bar = s.ui.find<QBiPadTopBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), pf::Rect(108, 20, 916, 50));

    struct Pane {
        double x;
        pf::Color colour;
        const char* title;
    };
    const Pane panes[] = {{108, QBUtil::colorWithRed(245, 245, 245), Live::kLiveTitle},
                          {566, pf::Color::whiteColor(), Live::kProgramTitle}};
    const auto& root = *s.live->view();
    for (const auto& p : panes) {
        const auto pane = std::find_if(root.subviews().begin(), root.subviews().end(),
                                       [&](const auto& v) { return v->frame() == pf::Rect(p.x, 70, 458, 768); });
        ASSERT_NE(pane, root.subviews().end()) << p.title;
        EXPECT_EQ((*pane)->backgroundColor(), p.colour);
        auto title = std::dynamic_pointer_cast<pf::Label>(s.ui.findText(p.title));
        ASSERT_TRUE(title) << p.title;
        EXPECT_EQ(title->frame(), pf::Rect(p.x + 29 + 13, 70, 200, 58));
        EXPECT_TRUE(title->font().bold);
        EXPECT_EQ(title->font().size, 23);
        EXPECT_EQ(title->textColor(), QBUtil::colorWithRed(77, 77, 77));
        const auto marker = std::find_if(root.subviews().begin(), root.subviews().end(),
                                         [&](const auto& v) { return v->frame() == pf::Rect(p.x + 29, 88, 3, 22); });
        ASSERT_NE(marker, root.subviews().end()) << p.title;
        EXPECT_EQ((*marker)->backgroundColor(), QBUtil::colorWithRed(254, 109, 52));
    }

    const auto& table = *s.live->liveTableView();
    EXPECT_EQ(table.frame(), pf::Rect(137, 128, 400, 640));
    EXPECT_EQ(table.separatorStyle(), pf::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table.headerViewForSection(0), s.live->movieView());
    EXPECT_EQ(table.rectForRowAtIndexPath(pf::IndexPath::forRow(0, 0)).y(), s.live->movieView()->frame().height());
    EXPECT_EQ(s.live->jiemuWebView()->frame(), pf::Rect(595, 128, 400, 640));
    EXPECT_EQ(s.live->jiemuWebView()->tag(), 2);
    EXPECT_EQ(s.live->jiemuWebView()->scrollView()->tag(), 2);

    s.window->setRootViewController(pf::ViewController::create());
    EXPECT_EQ(pf::Analytics::shared().pageLog(),
              (std::vector<std::string>{"begin lumo_ipad_live_in", "end lumo_ipad_live_out"}));
}

TEST(LivePad, TodaysCacheOpensWithoutAGuideRequestAndJumpsHalfASecondLater) {
    PadScene s("12:40");
    PadScene::storeCache("2026-12-14", live_test::halfHours(30)); // row 25 on air
    s.server.hold("/mivost/program");
    s.window->setRootViewController(s.live);
    EXPECT_FALSE(s.live->liveIsLoading());
    EXPECT_EQ(s.live->liveTableView()->contentInset().top, 0);
    EXPECT_EQ(s.live->liveTableView()->numberOfRowsInSection(0), 30);
    // The programme pane always loads.
    const auto& web = *s.live->jiemuWebView()->scrollView();
    EXPECT_TRUE(s.live->jiemuIsLoading());
    EXPECT_EQ(s.live->jiemuHeaderView()->state(), NIVRefreshTableHeaderView::kLoading);
    EXPECT_EQ(web.contentInset().top, 65);
    EXPECT_EQ(web.contentOffset().y, -65);
    s.advance(0.4);
    EXPECT_EQ(s.live->liveTableView()->contentOffset().y, 0);
    s.advance(0.6);
    EXPECT_EQ(s.live->liveTableView()->contentOffset().y, 25 * 70);
    s.server.release("/mivost/program");
    s.settle();
    EXPECT_TRUE(s.guideRequests().empty());
    ASSERT_EQ(s.programRequests().size(), 1u);
    EXPECT_TRUE(s.programRequests()[0].target.ends_with("&width=800")); // a retina tablet: twice the width
}

TEST(LivePad, WithoutTodaysCacheTheGuidePaneLoads) {
    PadScene s;
    PadScene::storeCache("2026-12-13", {"19:00"});
    s.server.hold("/epg/epginfo");
    s.window->setRootViewController(s.live);
    const auto& table = *s.live->liveTableView();
    EXPECT_TRUE(s.live->liveIsLoading());
    EXPECT_EQ(s.live->liveHeaderView()->state(), NIVRefreshTableHeaderView::kLoading);
    EXPECT_EQ(table.contentInset().top, 65);
    EXPECT_EQ(table.contentOffset().y, -65);
    s.server.release("/epg/epginfo");
    s.settle();
    EXPECT_EQ(s.guideRequests().size(), 1u);
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(s.cache()["today"], "2026-12-14");
}

TEST(LivePad, RowColoursFollowTheirState) {
    PadScene s("20:30");
    s.open();
    const pf::Color red = QBUtil::colorWithRed(239, 61, 35);
    const pf::Color pale = QBUtil::colorWithRed(244, 245, 248);
    struct Expect {
        int row;
        pf::Color background, time, name;
    };
    const Expect cases[] = {
        {0, pale, QBUtil::colorWithRed(153, 153, 153), QBUtil::colorWithRed(153, 142, 142)}, // over
        {1, QBUtil::colorWithRed(235, 235, 238), red, red},                                  // on air
        {2, pale, pf::Color::black(), pf::Color::black()},                                   // coming
    };
    for (const auto& e : cases) {
        auto cell = s.cellAt(e.row);
        ASSERT_TRUE(cell) << e.row;
        EXPECT_EQ(cell->reuseIdentifier(), Live::kCellIdentifier);
        EXPECT_EQ(cell->selectionStyle(), pf::TableViewCellSelectionStyle::None);
        EXPECT_EQ(cell->frame().height(), 70);
        EXPECT_EQ(cell->contentView()->backgroundColor(), e.background) << e.row;
        const auto labels = labelsOf(*cell);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->text(), std::vector<std::string>({"19:00", "20:00", "21:00"})[e.row]);
        EXPECT_EQ(labels[0]->frame(), pf::Rect(32, 29, 40, 12));
        EXPECT_EQ(labels[0]->font().size, 15);
        EXPECT_EQ(labels[0]->textColor(), e.time) << e.row;
        EXPECT_EQ(labels[1]->text(), "节目" + std::to_string(e.row));
        EXPECT_EQ(labels[1]->frame(), pf::Rect(80, 0, 300, 70));
        EXPECT_EQ(labels[1]->font().size, 14);
        EXPECT_EQ(labels[1]->numberOfLines(), 10);
        EXPECT_EQ(labels[1]->textColor(), e.name) << e.row;
    }
}

TEST(LivePad, RowLinesFollowTheScreenMode) {
    struct Case {
        double scale, thickness, lineY;
    };
    const Case cases[] = {{1, 1, 69}, {2, 0.5, 69.5}};
    for (const auto& c : cases) {
        PadScene s;
        s.env().device().scale = c.scale;
        s.open();
        auto cell = s.cellAt(0);
        ASSERT_TRUE(cell);
        std::vector<pf::Rect> lines;
        for (const auto& sub : cell->contentView()->subviews()) {
            const auto& colour = sub->backgroundColor();
            if (colour == QBUtil::colorWithRed(203, 204, 217) || colour == QBUtil::colorWithRed(225, 225, 225))
                lines.push_back(sub->frame());
        }
        EXPECT_EQ(lines, (std::vector<pf::Rect>{{75, 29, c.thickness, 12}, {0, c.lineY, 400, c.thickness}})) << c.scale;
        auto clock = std::dynamic_pointer_cast<pf::ImageView>(cell->contentView()->subviews().front());
        ASSERT_TRUE(clock);
        EXPECT_EQ(clock->frame(), pf::Rect(12, 29, 12, 12));
    }
}

TEST(LivePad, AReusedRowKeepsNothingOfItsFormerEntry) {
    PadScene s("12:40");
    PadScene::storeCache("2026-12-14", live_test::halfHours(30));
    s.open();
    s.advance(1); // scrolled down to the row on air: the rows of the top were reused
    const auto& table = *s.live->liveTableView();
    ASSERT_GT(table.contentOffset().y, 0);
    const auto cells = table.visibleCells();
    ASSERT_GE(cells.size(), 5u);
    const auto times = live_test::halfHours(30);
    for (const auto& cell : cells) {
        const auto path = table.indexPathForCell(cell.get());
        ASSERT_TRUE(path);
        SCOPED_TRACE(path->row);
        EXPECT_GT(path->row, 0); // none of the top rows is shown any more
        EXPECT_EQ(cell->contentView()->subviews().size(), 5u);
        const auto labels = labelsOf(*cell);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->text(), times[static_cast<size_t>(path->row)]);
        EXPECT_EQ(labels[1]->text(), "节目" + std::to_string(path->row));
    }
}

TEST(LivePad, EachPaneRefreshesOnItsOwn) {
    PadScene s;
    s.open();
    s.server.hold("/epg/epginfo");
    s.ui.drag(*s.live->liveTableView(), {0, -80});
    ASSERT_TRUE(s.live->liveIsLoading());
    // The programme pane pulls while the guide loads, then once more while its own loads.
    s.server.hold("/mivost/program");
    auto& web = *s.live->jiemuWebView()->scrollView();
    s.ui.drag(web, {0, -80});
    EXPECT_TRUE(s.live->jiemuIsLoading());
    EXPECT_EQ(s.live->jiemuHeaderView()->state(), NIVRefreshTableHeaderView::kLoading);
    s.advance(1);
    s.ui.drag(web, {0, -80});
    ASSERT_TRUE(s.server.waitForRequests(4));
    EXPECT_EQ(s.guideRequests().size(), 2u);
    EXPECT_EQ(s.programRequests().size(), 2u);
    s.server.release("/epg/epginfo");
    s.server.release("/mivost/program");
    s.settle();
    EXPECT_EQ(s.live->liveHeaderView()->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(s.live->jiemuHeaderView()->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(s.programRequests().size(), 2u);
}

TEST(LivePad, FailuresCloseThePanesAndShowNothing) {
    PadScene s;
    PadScene::storeCache("2026-12-13", {"19:00"});
    s.setGuide(tk::Reply::close());
    s.server.route("/mivost/program", "program", tk::Reply::close());
    s.open();
    EXPECT_EQ(s.live->liveTableView()->contentInset().top, 0);
    EXPECT_EQ(s.live->jiemuWebView()->scrollView()->contentInset().top, 0);
    EXPECT_EQ(s.cache()["today"], "2026-12-13");
    EXPECT_TRUE(s.ui.dialogs().empty());
}

TEST(LivePad, OnCellularTheSystemAlertAsksFirst) {
    for (const char* answer : {Live::kCancelTitle, Live::kConfirmTitle}) {
        PadScene s;
        s.open();
        pf::Reachability::shared().setStatus(pf::NetworkStatus::Cellular);
        ASSERT_TRUE(s.ui.tap(s.live->playButton()));
        EXPECT_FALSE(s.live->mpController());
        const auto dialogs = s.ui.dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        auto alert = std::dynamic_pointer_cast<pf::AlertView>(dialogs[0]);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), Live::kCellularText);
        EXPECT_FALSE(s.ui.tap(s.live->playButton())); // the alert holds the touches
        ASSERT_TRUE(s.ui.tapDialogButton(answer));
        s.advance(1);
        EXPECT_EQ(s.playing(), std::string(answer) == Live::kConfirmTitle) << answer;
    }
}

TEST(LivePad, OnWiFiPlaysAtOnceAndShowsOnThePlayableBit) {
    PadScene s;
    s.open();
    ASSERT_TRUE(s.ui.tap(s.live->playButton()));
    ASSERT_TRUE(s.playing());
    EXPECT_TRUE(s.live->mpController()->view()->isHidden());
    ASSERT_TRUE(s.ui.setMovieLoadState(3));
    EXPECT_FALSE(s.live->mpController()->view()->isHidden());
    EXPECT_EQ(s.live->movieView()->subviews().back(), s.live->mpController()->view());
}

TEST(LivePad, LiveStopOnlyStopsPlaybackAndTheObserversStayUntilDestruction) {
    const char* observed[] = {AppDelegate::kLiveStopNotification, pf::kMoviePlayerLoadStateDidChangeNotification,
                              pf::kMoviePlayerPlaybackStateDidChangeNotification,
                              pf::kMoviePlayerPlaybackDidFinishNotification};
    PadScene s;
    auto& center = pf::NotificationCenter::defaultCenter();
    s.open();
    s.live->playButtonClick();
    center.post(AppDelegate::kLiveStopNotification);
    EXPECT_TRUE(s.idle());
    for (const char* name : observed) EXPECT_EQ(center.observerCount(name), 1u) << name;
    EXPECT_EQ(center.observerCount(pf::kMoviePlayerDidEnterFullscreenNotification), 0u);

    s.window->setRootViewController(pf::ViewController::create());
    s.window->setRootViewController(s.live);
    s.live->playButtonClick();
    ASSERT_TRUE(s.ui.setMovieLoadState(1));
    EXPECT_FALSE(s.live->mpController()->view()->isHidden());
    EXPECT_TRUE(s.live->indicatorView()->isHidden());

    s.window->setRootViewController(pf::ViewController::create());
    s.live.reset();
    for (const char* name : observed) EXPECT_EQ(center.observerCount(name), 0u) << name;
}

} // namespace live_pad_test
