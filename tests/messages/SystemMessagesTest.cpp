// The system-message lists and details on both devices: grouping by date, a pull and the
// answers of any fetch, opening a message (which marks it read), the date headers and
// footers, the wrapping title of the detail and the analytics pages.
#include "data/CMMessage.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/NotificationRowCell.h"
#include "messages/QBMessageDetailViewController.h"
#include "messages/QBNotificationDetailViewController.h"
#include "messages/QBNotificationViewController_iPad.h"
#include "messages/SystemMessageList.h"
#include "messages/WDMessageCenterViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace system_messages_test {

// Route the fake server answers with the scene's current reply; the list's fetch adds its method
// query to it, so the recorded target is "/mivost/pushinfo?method=pushinfo".
constexpr const char* kPath = "/mivost/pushinfo";
// One day in seconds. store() subtracts it so one message falls on the previous date and the list
// shows two sections. The other two messages, at now and now - 60, are expected to share a date.
constexpr double kDay = 86400;

// The title and description come from the id, so id 5 gives "t5" and "d5". The detail test checks
// for that "d5" in the text view.
CMMessage message(int64_t id, const std::string& date) {
    CMMessage m;
    m.messageID = id;
    m.messageTitle = "t" + std::to_string(id);
    m.messageDescription = "d" + std::to_string(id);
    m.messageDateString = date;
    return m;
}

// Row ids of one section, in order, so a whole section compares against one expected vector.
std::vector<int64_t> ids(const SystemMessageList::Section& s) {
    std::vector<int64_t> out;
    for (const auto& m : s.data) out.push_back(m.messageID);
    return out;
}

// Sections follow the order in which each date is first met, not a sorted order. In the fourth
// case, a, b, a, c gives sections a, b, c with rows {1, 3}, {2}, {4}. An empty store gives no
// sections.
TEST(SystemMessages, GroupingGivesOneSectionPerDateInTheOrderMet) {
    struct Case {
        std::vector<CMMessage> stored;
        std::vector<std::string> dates;
        std::vector<std::vector<int64_t>> rows;
    };
    const std::vector<Case> cases{
        {{}, {}, {}},
        {{message(1, "2026/12/12"), message(2, "2026/12/12"), message(3, "2026/12/11")},
         {"2026/12/12", "2026/12/11"},
         {{1, 2}, {3}}},
        {{message(1, "a"), message(2, "a"), message(3, "a")}, {"a"}, {{1, 2, 3}}},
        // A date met again later joins its section: nothing shows twice.
        {{message(1, "a"), message(2, "b"), message(3, "a"), message(4, "c")}, {"a", "b", "c"}, {{1, 3}, {2}, {4}}},
    };
    for (const Case& c : cases) {
        const auto sections = SystemMessageList::grouped(c.stored);
        // ASSERT rather than EXPECT, so the index loop below never reads past c.dates or c.rows
        // when the counts differ.
        ASSERT_EQ(sections.size(), c.dates.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].date, c.dates[i]);
            EXPECT_EQ(ids(sections[i]), c.rows[i]);
        }
    }
}

// The arguments are a row and the row count of its group. A count of 1 gives "single". Row 0 of a
// larger group gives "top", the last row gives "bottom", and any row between gives "middle". With
// a count of 3, rows 0, 1 and 2 give top, middle and bottom.
TEST(SystemMessages, ARowsPictureShowsItsPlaceInItsGroup) {
    EXPECT_EQ(NotificationRowCell::backgroundPicture(0, 1), "ipad_noti_cell_single.png");
    EXPECT_EQ(NotificationRowCell::backgroundPicture(0, 2), "ipad_noti_cell_top.png");
    EXPECT_EQ(NotificationRowCell::backgroundPicture(1, 2), "ipad_noti_cell_bottom.png");
    EXPECT_EQ(NotificationRowCell::backgroundPicture(0, 3), "ipad_noti_cell_top.png");
    EXPECT_EQ(NotificationRowCell::backgroundPicture(1, 3), "ipad_noti_cell_middle.png");
    EXPECT_EQ(NotificationRowCell::backgroundPicture(2, 3), "ipad_noti_cell_bottom.png");
}

// A base of its own so the server exists before tk::TestScene is built. Bases are built in
// declaration order, and Scene's constructor passes server.host() to TestScene.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // The tablet flag picks which list and detail classes open() builds and which layout the test
    // expects.
    explicit Scene(bool onTablet) : tk::TestScene({.tablet = onTablet, .serverHost = server.host()}), tablet(onTablet) {
        // Replaces the member's default 500 reply with a successful, empty list, so a fetch that
        // no test set up still answers.
        setReply(tk::Reply::jsonText(R"({"result":"1000","pushinfolist":[]})"));
        // The route reads reply under the same lock setReply takes, so a reply swapped mid-test is
        // never read half-assigned.
        server.route(kPath, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return reply;
        });
        auto& center = pf::NotificationCenter::defaultCenter();
        // Success and failure both count as one answer. waitAnswer(n) therefore waits for n
        // finished fetches whatever their outcome. Read marks are counted apart, in reads.
        center.addObserver(token, kReceiveMessageSuccessNotification, [this](const pf::Notification&) { ++answers; });
        center.addObserver(token, kReceiveMessageFailedNotification, [this](const pf::Notification&) { ++answers; });
        center.addObserver(token, kMessageWasReadNotification, [this](const pf::Notification&) { ++reads; });
    }
    // The routes read members of this scene: the server stops before they go.
    ~Scene() { server.stop(); }
    void setReply(tk::Reply r) {
        std::lock_guard<std::mutex> lock(mutex);
        reply = std::move(r);
    }
    // Stores the messages, newest first, two of today and one of the day before.
    void store() {
        // Three entries, newest first, with pids 10, 11 and 12. pid 12 is the one from the day
        // before, so it becomes row 0 of section 1 and index 2 of the store.
        const double now = pf::Environment::current().now();
        pf::Value entries = pf::Value::array();
        const std::vector<double> times{now, now - 60, now - kDay};
        for (size_t i = 0; i < times.size(); ++i) {
            pf::Value e = pf::Value::object();
            e["pid"] = 10 + static_cast<int>(i);
            e["title"] = "title" + std::to_string(i);
            e["description"] = "text" + std::to_string(i);
            // sendtime is written as "/Date(ms)/": the time in seconds times 1000, cut to a whole
            // number.
            e["sendtime"] = "/Date(" + std::to_string(static_cast<long long>(times[i] * 1000)) + ")/";
            entries.push_back(e);
        }
        WDUserManager::saveMessage(entries);
    }
    // Builds the device's list and pushes it, unanimated, over a plain root page. The later pops
    // in the analytics test therefore have a page to return to.
    void open() {
        if (tablet) list = QBNotificationViewController_iPad::initWithNibName("QBNotificationViewController_iPad");
        else list = WDMessageCenterViewController::initWithNibName("WDMessageCenterViewController");
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(list, false);
        // A short advance lets the push settle before cells and views are read.
        advance(0.001);
    }
    // n counts every answer since the scene was built, not new ones. The tests pass 1, 2 and 3 in
    // turn. The ASSERT inside this helper ends only the helper, not the calling test.
    void waitAnswer(int n) {
        ASSERT_TRUE(runUntil([&] { return answers >= n; }));
        advance(0.001);
    }
    // Same yyyy/MM/dd format as the date label, so the expected header text can be built from a
    // time.
    std::string date(double t) const { return pf::DateFormatter("yyyy/MM/dd").format(t); }
    std::shared_ptr<NotificationRowCell> cell(int section, int row) const {
        // The cast gives null if the table hands back a cell of another type.
        return std::dynamic_pointer_cast<NotificationRowCell>(list->table()->cellForRowAtIndexPath({section, row}));
    }
    bool tablet;
    std::shared_ptr<SystemMessageList> list;
    std::shared_ptr<pf::NavigationController> nav;
    // Stays a 500 reply only until the constructor body sets the empty-list reply.
    tk::Reply reply = tk::Reply::empty(500);
    std::mutex mutex;
    // Raised only by the observers registered in the constructor.
    int answers = 0;
    int reads = 0;
    // Key under which the three observers are registered.
    std::shared_ptr<int> token = std::make_shared<int>(0);
};

// Opening only reads the store. The one-second advance leaves room for a fetch to show up, and the
// request count must still be zero.
TEST(SystemMessages, AListShowsTheStoreGroupedAndFetchesNothing) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.store();
        s.open();
        s.advance(1);
        EXPECT_EQ(s.server.requestCount(), 0u);
        auto& table = *s.list->table();
        ASSERT_EQ(table.numberOfSections(), 2);
        EXPECT_EQ(table.numberOfRowsInSection(0), 2);
        EXPECT_EQ(table.numberOfRowsInSection(1), 1);
        EXPECT_EQ(s.cell(0, 0)->bgImageView()->image()->name(), pf::Image::named("ipad_noti_cell_top.png")->name());
        EXPECT_EQ(s.cell(0, 1)->bgImageView()->image()->name(), pf::Image::named("ipad_noti_cell_bottom.png")->name());
        EXPECT_EQ(s.cell(1, 0)->bgImageView()->image()->name(), pf::Image::named("ipad_noti_cell_single.png")->name());
        EXPECT_EQ(s.cell(0, 1)->titleLabel()->text(), "title1");
        EXPECT_EQ(s.cell(0, 1)->infoLabel()->text(), "text1");
        // Row height differs by device: 95 on the tablet, 120 on the phone.
        EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, 0}).height(), tablet ? 95 : 120);

        // The phone puts the date centred above a group, the tablet right-aligned below it.
        const double now = pf::Environment::current().now();
        // Section 1 has both a header and a footer, each 20 high, but only one of them holds the
        // date label.
        auto above = table.headerViewForSection(1);
        auto below = table.footerViewForSection(1);
        ASSERT_NE(above, nullptr);
        ASSERT_NE(below, nullptr);
        EXPECT_DOUBLE_EQ(above->frame().height(), 20);
        EXPECT_DOUBLE_EQ(below->frame().height(), 20);
        // holder is the view expected to carry the label and other the one expected to stay empty:
        // the footer on the tablet, the header on the phone.
        auto& holder = tablet ? below : above;
        auto& other = tablet ? above : below;
        EXPECT_TRUE(other->subviews().empty());
        ASSERT_EQ(holder->subviews().size(), 1u);
        auto label = std::dynamic_pointer_cast<pf::Label>(holder->subviews().front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), s.date(now - kDay));
        // The label is inset 35 on each side, so a 320-wide table gives x 35 and width 250. Its y
        // is 8 on the tablet and 5 on the phone.
        EXPECT_EQ(label->frame(), pf::Rect(35, tablet ? 8 : 5, table.frame().width() - 70, 12));
        EXPECT_EQ(label->textAlignment(), tablet ? pf::TextAlignment::Right : pf::TextAlignment::Center);
        EXPECT_EQ(label->textColor(), pf::Color::rgb(164, 164, 164));
    }
}

TEST(SystemMessages, APullWaitsForTheFetchAndAnyFetchReachesTheList) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.open();
        // Holding the route keeps the pull's request open, so the loading view and isLoading can
        // be seen mid-fetch.
        s.server.hold(kPath);
        s.list->nivRefreshTableDidTriggerRefresh(0);
        s.advance(0.001);
        EXPECT_FALSE(s.list->loadingView()->isHidden());
        EXPECT_TRUE(s.list->isLoading());
        // Nothing came: "没有消息".
        s.server.release(kPath);
        // The first answer is the held empty list, so the table has no sections.
        s.waitAnswer(1);
        EXPECT_TRUE(s.list->loadingView()->isHidden());
        EXPECT_FALSE(s.list->isLoading());
        EXPECT_NE(s.ui.findText("没有消息"), nullptr);
        EXPECT_EQ(s.list->table()->numberOfSections(), 0);

        // A fetch started elsewhere brings messages: "获取完成" and the groups.
        s.advance(5);
        s.setReply(tk::Reply::jsonText(
            R"({"result":"1000","pushinfolist":[{"pid":1,"title":"a","description":"b","sendtime":"/Date(1800000000000)/"}]})"));
        // The fetch is started through WDUserManager, not the list, yet the list still shows its
        // result. That comes through the success notification.
        WDUserManager::requestMessage();
        s.waitAnswer(2);
        EXPECT_NE(s.ui.findText("获取完成"), nullptr);
        EXPECT_EQ(s.list->table()->numberOfSections(), 1);

        // A failed fetch keeps the sections.
        s.advance(5);
        // Closing the connection makes this fetch fail. The test expects the one section from the
        // previous answer to stay.
        s.setReply(tk::Reply::close());
        s.list->nivRefreshTableDidTriggerRefresh(0);
        s.waitAnswer(3);
        EXPECT_NE(s.ui.findText("获取消息失败:("), nullptr);
        EXPECT_TRUE(s.list->loadingView()->isHidden());
        EXPECT_EQ(s.list->table()->numberOfSections(), 1);
        // At least three requests: the pull, the direct fetch and the failed pull.
        ASSERT_GE(s.server.requestCount(), 3u);
        EXPECT_EQ(s.server.requests().front().target, "/mivost/pushinfo?method=pushinfo");
    }
}

TEST(SystemMessages, ATapMarksTheMessageReadAndOpensItsDetail) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.store();
        s.open();
        // An unread message's title is black.
        EXPECT_EQ(s.cell(1, 0)->titleLabel()->textColor(), pf::Color::black());
        ASSERT_TRUE(s.ui.tapRow(*s.list->table(), {1, 0}));
        s.advance(1);
        EXPECT_EQ(s.reads, 1);
        // Index 2 is the third stored entry, pid 12, which is the tapped cell (1, 0). Index 0, the
        // newest, stays unread.
        EXPECT_TRUE(WDUserManager::getMessage()[2].messageWasRead);
        EXPECT_FALSE(WDUserManager::getMessage()[0].messageWasRead);
        auto top = s.nav->topViewController();
        auto detail = std::dynamic_pointer_cast<SystemMessageDetail>(top);
        ASSERT_NE(detail, nullptr);
        // The two devices push different detail classes, and both must cast to
        // SystemMessageDetail.
        EXPECT_EQ(top->nibName(), tablet ? "QBNotificationDetailViewController" : "QBMessageDetailViewController");
        EXPECT_EQ(detail->message().messageID, 12);
        // Pop and advance so the list redraws before the colours are read. A read title takes the
        // info label's colour, and other rows stay black.
        s.nav->popViewControllerAnimated(false);
        s.advance(1);
        auto cell = s.cell(1, 0);
        EXPECT_NE(cell->titleLabel()->textColor(), pf::Color::black());
        EXPECT_EQ(cell->titleLabel()->textColor(), cell->infoLabel()->textColor());
        EXPECT_EQ(s.cell(0, 0)->titleLabel()->textColor(), pf::Color::black());
    }
}

TEST(SystemMessages, TheDetailTitleWrapsAndPushesTheDateAndTextDown) {
    for (bool tablet : {false, true}) {
        // A bare scene with no server: the detail only lays out a message it is given.
        tk::TestScene s({.tablet = tablet});
        std::vector<double> titleHeights;
        // A short title and one of more than 700 characters with a single space. The long one must
        // wrap onto many lines.
        for (const std::string& title : {std::string("短"), std::string(400, 'x') + " " + std::string(300, 'y')}) {
            std::shared_ptr<SystemMessageDetail> detail;
            if (tablet) detail = QBNotificationDetailViewController::initWithNibName("QBNotificationDetailViewController");
            else detail = QBMessageDetailViewController::initWithNibName("QBMessageDetailViewController");
            CMMessage m = message(5, "2026/12/12");
            m.messageTitle = title;
            detail->setMessage(m);
            // Each round replaces the root, so the previous detail leaves the window.
            s.window->setRootViewController(detail);
            s.advance(0.001);
            const pf::Rect t = detail->titleLabel()->frame();
            EXPECT_DOUBLE_EQ(t.x(), 25);
            EXPECT_DOUBLE_EQ(t.y(), tablet ? 89 : detail->bar()->frame().height() + 25);
            EXPECT_EQ(detail->titleLabel()->numberOfLines(), 100);
            // Everything below the title hangs off its bottom edge. With a title ending at y 100,
            // the date label sits at 115, 20 high, and the text view starts at 150.
            EXPECT_EQ(detail->dateLabel()->frame(), pf::Rect(26, t.maxY() + 15, t.width(), 20));
            EXPECT_EQ(detail->dateLabel()->text(), "2026/12/12");
            EXPECT_DOUBLE_EQ(detail->textView()->frame().y(), t.maxY() + 50);
            EXPECT_DOUBLE_EQ(detail->textView()->frame().x(), 19);
            EXPECT_EQ(detail->textView()->text(), "d5");
            EXPECT_FALSE(detail->textView()->isEditable());
            titleHeights.push_back(t.height());
        }
        // More than twice the short title's height shows the long title wrapped instead of being
        // cut to one line.
        EXPECT_GT(titleHeights[1], 2 * titleHeights[0]) << tablet;
    }
}

TEST(SystemMessages, EachScreenLogsItsPageWhileShown) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.store();
        // The analytics log is shared across tests, so only entries after this offset are
        // compared.
        const size_t before = pf::Analytics::shared().pageLog().size();
        s.open();
        ASSERT_TRUE(s.ui.tapRow(*s.list->table(), {0, 0}));
        s.advance(1);
        s.nav->popViewControllerAnimated(false);
        s.advance(1);
        s.nav->popViewControllerAnimated(false);
        s.advance(1);
        const auto log = pf::Analytics::shared().pageLog();
        const std::vector<std::string> got(log.begin() + static_cast<long>(before), log.end());
        const std::string list = tablet ? "lumo_ipad_user_messagecenter" : "lumo_iphone_message_center";
        const std::string detail = tablet ? "lumo_ipad_user_messagedetail" : "lumo_iphone_message_detail";
        // The list logs its page when it is shown and closes it when the detail covers it. The
        // detail does the same until it is popped. The list then logs again and closes when it is
        // popped itself.
        EXPECT_EQ(got, (std::vector<std::string>{"begin " + list + "_in", "end " + list + "_out", "begin " + detail + "_in",
                                                 "end " + detail + "_out", "begin " + list + "_in", "end " + list + "_out"}));
    }
}

} // namespace system_messages_test
