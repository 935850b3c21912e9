/*
 * Tests one day page of the gallery: a table of the day's shows whose row heights come from text
 * measurement, whose cells carry icons, texts and coloured lines, and whose taps open the show's
 * web address on the phone or post it as a notification on the tablet. PageScene puts a bare page
 * on the screen with the root controller as its presenter and a Touches delegate that counts
 * touches. showDay hands the page a stage and reloads the table, and each test then measures,
 * inspects or taps the rows. The default zone is Beijing, so start times read as local hours.
 */
#include "media/FTGalleryInnerScrollView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"
#include "testkit/TestScene.h"
#include "widgets/BookShopController.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace theatre_day_page_test {

constexpr double kDay = 1425772800; // 2015-03-08 08:00 +08:00

// Every show gets the same city and theatre, so each row's place line is the same text; start
// defaults to an hour after kDay, 09:00.
QBShow show(std::string title, std::string url, double start = kDay + 3600) {
    QBShow s;
    s.title = std::move(title);
    s.url = std::move(url);
    s.city = "北京";
    s.theater = "长安大戏院";
    s.starttime = start;
    return s;
}

// Counts didTouched calls and refuses zooming, so tests can check both.
class Touches : public FTGalleryInnerScrollViewDelegate {
public:
    void didTouched(FTGalleryInnerScrollView&) override { ++touched; }
    void didDoubleTouched(FTGalleryInnerScrollView&) override {}
    bool canZoom() override { return false; }
    int touched = 0;
};

// Tablet and phone use different page frames, 313 and 292 points wide.
struct PageScene : tk::TestScene {
    explicit PageScene(bool tablet = false) : tk::TestScene({.tablet = tablet}) {
        pf::TimeZone::setDefault("Asia/Shanghai");
        page = FTGalleryInnerScrollView::initWithFrame({});
        page->setFrame(tablet ? pf::Rect{10, 90, 313, 530} : pf::Rect{0, 115, 292, 528});
        // The phone's tap test looks for the presented web view on this same root controller.
        page->setController(root());
        page->setEventDelegate(touches);
        screen()->addSubview(page);
    }
    // A negative count, the default, uses the list's size; any other count is kept as given, so
    // count and list may disagree as the row-count test needs.
    void showDay(std::vector<QBShow> shows, int count = -1) {
        QBStage stage;
        stage.date = kDay;
        stage.showcount = count < 0 ? static_cast<int>(shows.size()) : count;
        stage.showlist = std::move(shows);
        // The table is reloaded after the stage is set so its rows come from the new day.
        page->setQbstage(stage);
        page->uitableView()->reloadData();
    }
    // A driver limited to the cell of row r in section 0.
    tk::UIDriver row(int r) { return ui.withinRow(*page->uitableView(), pf::IndexPath::forRow(r, 0)); }

    std::shared_ptr<Touches> touches = std::make_shared<Touches>();
    std::shared_ptr<FTGalleryInnerScrollView> page;
};

// Height of text wrapped at width in the system font of size, with no height limit.
double metricHeight(const std::string& text, double size, double width) {
    return pf::TextMetric::size(text, pf::Font::systemFont(size), {width, std::numeric_limits<double>::max()}).height;
}

TEST(TheatreDayPage, RowHeightsFollowTheTextMetric) {
    const std::string longTitle(60, 'M'); // several lines at 270 points
    struct Case {
        const char* name;
        QBShow show;
    };
    const Case cases[] = {
        {"with url", show("霸王别姬", "http://example.org/show/1")},
        {"without url", show("霸王别姬", "")},
        {"long title", show(longTitle, "")},
    };
    PageScene s;
    std::vector<QBShow> shows;
    for (const auto& c : cases) shows.push_back(c.show);
    s.showDay(shows);
    for (size_t i = 0; i < shows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QBShow& sh = shows[i];
        // A row is the title's height at 18 points and 270 wide plus 15, then the address at 15
        // points and 253 wide plus 5 when there is one, then the place line the same way plus 5
        // and a further 30; a row without an address skips the middle part.
        double expected = metricHeight(sh.title, 18, 270) + 15;
        if (!sh.url.empty()) expected += metricHeight(sh.url, 15, 253) + 5;
        expected += metricHeight(sh.city + "-" + sh.theater, 15, 253) + 5 + 30;
        // The page's own measure and the table's laid-out row must agree.
        EXPECT_DOUBLE_EQ(s.page->rowHeight(static_cast<int>(i)), expected);
        EXPECT_DOUBLE_EQ(
            s.page->uitableView()->rectForRowAtIndexPath(pf::IndexPath::forRow(static_cast<int>(i), 0)).height(),
            expected);
    }
    // A longer title adds exactly its extra lines.
    const double extraLines = metricHeight(longTitle, 18, 270) / pf::TextMetric::lineHeight(18) - 1;
    EXPECT_GT(extraLines, 0);
    // Rows 1 and 2 differ only in title, so a title of three lines, for example, makes row 2 two
    // line heights taller.
    EXPECT_DOUBLE_EQ(s.page->rowHeight(2) - s.page->rowHeight(1), extraLines * pf::TextMetric::lineHeight(18));

    // The page given another day measures that day's shows, not the rows it measured before.
    s.showDay({show(longTitle, "http://example.org/show/2"), show("霸王别姬", "")});
    EXPECT_DOUBLE_EQ(s.page->rowHeight(0), metricHeight(longTitle, 18, 270) + 15 +
                                               metricHeight("http://example.org/show/2", 15, 253) + 5 +
                                               metricHeight("北京-长安大戏院", 15, 253) + 5 + 30);
    // Only two rows exist now, and asking for row 2 gives 0 rather than a height left from the
    // earlier day.
    EXPECT_EQ(s.page->rowHeight(2), 0);
}

TEST(TheatreDayPage, RowsShowTheirMarksTextsAndLines) {
    PageScene s;
    // Row 0 starts 11.5 hours after 08:00, which reads 19:30 in Beijing time, and it alone has an
    // address.
    s.showDay({show("一", "http://a.example/1", kDay + 3600 * 11.5), show("二", ""), show("三", ""), show("四", "")});
    struct Case {
        int row;
        bool link;
        pf::Color bottom;
    };
    const pf::Color blue = pf::Color::rgb(101, 191, 240);
    const pf::Color grey = pf::Color::rgb(218, 220, 210);
    // Only row 2's bottom line is blue; the others are grey.
    for (const Case& c : {Case{0, true, grey}, Case{1, false, grey}, Case{2, false, blue}, Case{3, false, grey}}) {
        SCOPED_TRACE(c.row);
        auto row = s.row(c.row);
        EXPECT_EQ(row.findImage("theater_link.png") != nullptr, c.link);
        EXPECT_NE(row.findImage("theater_address.png"), nullptr);
        EXPECT_NE(row.findImage("theater_time.png"), nullptr);
        EXPECT_NE(row.findText("北京-长安大戏院"), nullptr);
        EXPECT_EQ(row.findName("bottomLine")->backgroundColor(), c.bottom);
    }
    EXPECT_NE(s.row(0).findText("19:30"), nullptr);
    EXPECT_NE(s.row(0).findText("http://a.example/1"), nullptr);
    auto cell = s.page->uitableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
    const auto& top = cell->contentView()->subviews().front();
    EXPECT_EQ(top->frame(), (pf::Rect{0, 0, 273, 1}));
    EXPECT_EQ(top->backgroundColor(), blue);
}

// A show's address wider than its label goes on to the next line at a step of its path,
// whole: no line of it is a letter or two cut off the end of a word.
TEST(TheatreDayPage, ALongAddressBreaksAtAPathStepAndEveryLineFitsThePage) {
    const std::string addresses[] = {
        "http://127.0.0.1:41234/stage/20803-0.html",
        "http://127.0.0.1:5/stage/20803-11.html",
        "http://theatre.example.org/stage/2016/01/20803-0.html?from=app&day=3",
    };
    // Both sizes are checked, as the page frames differ in width.
    for (const bool tablet : {false, true}) {
        PageScene s(tablet);
        std::vector<QBShow> shows;
        for (const auto& a : addresses) shows.push_back(show("锁麟囊", a));
        s.showDay(shows);
        for (size_t i = 0; i < std::size(addresses); ++i) {
            SCOPED_TRACE(std::string(tablet ? "tablet " : "phone ") + addresses[i]);
            auto label = std::dynamic_pointer_cast<pf::Label>(s.row(static_cast<int>(i)).findName("urlLabel"));
            ASSERT_TRUE(label);
            const auto lines = label->displayLines();
            ASSERT_FALSE(lines.empty());
            std::string joined;
            for (size_t k = 0; k < lines.size(); ++k) {
                joined += lines[k];
                if (k + 1 < lines.size()) {
                    const char last = lines[k].back();
                    // A break may only follow /, -, ?, & or =, the separators of the address.
                    EXPECT_TRUE(last == '/' || last == '-' || last == '?' || last == '&' || last == '=')
                        << "line " << k << " ends mid-word: " << lines[k];
                }
                // Every line, the last included, has more than two characters, so no line is a
                // stray tail.
                EXPECT_GT(lines[k].size(), 2u) << "a lone piece: " << lines[k];
                // Drawn inside the page, which cuts whatever runs past its edge.
                const double left = label->convertRect(label->bounds(), s.page.get()).minX();
                // Each line's drawn width, counted from the label's left edge in page coordinates,
                // must end within the page.
                EXPECT_LE(left + pf::TextMetric::width(lines[k], label->font()), s.page->bounds().width())
                    << "cut at the page's edge: " << lines[k];
            }
            EXPECT_EQ(joined, addresses[i]) << "the label shows the whole address";
            // Every line is drawn inside the label, which is inside the measured row.
            EXPECT_LE(label->frame().height() + 1e-9,
                      static_cast<double>(lines.size()) * pf::TextMetric::lineHeight(15) + 1e-9);
            // With the bound above, the label is as tall as its lines to within 1e-9: three lines
            // give three line heights at 15 points.
            EXPECT_GE(label->frame().height(), static_cast<double>(lines.size()) * pf::TextMetric::lineHeight(15));
        }
    }
}

TEST(TheatreDayPage, ShowsNoMoreRowsThanItsListOrCount) {
    struct Case {
        int count;
        size_t listed;
        int rows;
    };
    // Rows are the smaller of count and list: count 5 with 2 listed gives 2, count 1 with 3 listed
    // gives 1, and count 0 gives none even with shows listed.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 2, 0}, Case{5, 2, 2}, Case{1, 3, 1}}) {
        SCOPED_TRACE(c.count);
        PageScene s;
        s.showDay(std::vector<QBShow>(c.listed, show("戏", "")), c.count);
        EXPECT_EQ(s.page->uitableView()->numberOfRowsInSection(0), c.rows);
        // Every row fits on the page, so the visible cells equal the rows.
        EXPECT_EQ(s.page->uitableView()->visibleCells().size(), static_cast<size_t>(c.rows));
    }
}

TEST(TheatreDayPage, PhoneOpensOnlyWebAddressesInTheBrowser) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Only http and https addresses open the browser; empty, script and ftp addresses present
    // nothing.
    const Case cases[] = {
        {"http://example.org/a", true}, {"https://example.org/b", true}, {"", false},
        {"javascript:alert(1)", false}, {"ftp://example.org/c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        PageScene s;
        s.showDay({show("戏", c.url)});
        ASSERT_TRUE(s.ui.tapRow(*s.page->uitableView(), pf::IndexPath::forRow(0, 0)));
        // The phone presents a BookShopController from the root controller, loaded with the row's
        // address.
        auto browser = std::dynamic_pointer_cast<BookShopController>(s.root()->presentedViewController());
        EXPECT_EQ(browser != nullptr, c.opens);
        if (browser) {
            EXPECT_EQ(browser->baseUrl(), c.url);
        }
    }
}

TEST(TheatreDayPage, TabletPostsTheAddressOnceAndPresentsNothing) {
    PageScene s(true);
    s.showDay({show("戏", "http://example.org/a"), show("戏", "")});
    std::vector<std::string> posted;
    // A plain shared object serves as the observer's identity for the notification center.
    auto observer = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(
        observer, FTGalleryInnerScrollView::kDidSelectedUrlNotification,
        [&posted](const pf::Notification& n) { posted.push_back(pf::text(n.object)); });
    // The tablet's table is wider than its page: tap the rows where they show.
    for (int r : {0, 1}) {
        auto cell = s.page->uitableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(r, 0));
        ASSERT_NE(cell, nullptr);
        s.ui.tapAt(cell->convertPoint({40, cell->bounds().height() / 2}, nullptr));
    }
    // Row 1 has no address and posts nothing; row 0 posts its address exactly once.
    EXPECT_EQ(posted, std::vector<std::string>{"http://example.org/a"});
    // The tablet never presents a controller itself.
    EXPECT_EQ(s.root()->presentedViewController(), nullptr);
}

TEST(TheatreDayPage, TouchesReachTheGalleryAndThePageNeverZooms) {
    PageScene s;
    s.showDay({});
    // The tap on the title lands on the page view itself, not on a subview.
    EXPECT_EQ(s.ui.tapAt(s.ui.centerInWindow(*s.page->titlelabel())), s.page.get());
    EXPECT_EQ(s.touches->touched, 2); // began and ended
    // With canZoom false the pinch fails and the scale stays 1.
    EXPECT_FALSE(s.ui.pinch(*s.page, 2));
    EXPECT_DOUBLE_EQ(s.page->zoomScale(), 1);
}

} // namespace theatre_day_page_test
