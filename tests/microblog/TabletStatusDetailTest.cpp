// The tablet status detail panel: paging by count and since-id, the tab header, the main
// status view, the follow area, the actions on its host and the login results.
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "media/QBAlertImageView.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/services/WeiboClient.h"
#include "platform/services/WeiboRequest.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/BookShopController.h"
#include "widgets/QBWebViewWithImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tablet_status_detail_test {

struct ServerFirst {
    tk::FakeServer server;
};

struct Stage : ServerFirst, tk::TestScene {
    explicit Stage(bool login = true) : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
        host = root();
        if (login) logIn();
    }
    static void logIn() {
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    // What a host page does: creates the panel once, then opens it for a status.
    std::shared_ptr<QBWeiboInfoiPadViewController> make() {
        auto panel = QBWeiboInfoiPadViewController::initWithNibName();
        panel->view()->setAlpha(0);
        host->view()->addSubview(panel->view());
        return panel;
    }
    void open(const std::shared_ptr<QBWeiboInfoiPadViewController>& panel, pf::Value status) {
        QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
            std::static_pointer_cast<QBSinaWeiboManagerDelegate>(panel));
        panel->setDataDictionary(std::move(status));
        panel->setHudong(host);
        panel->resetData();
        host->view()->bringSubviewToFront(panel->view().get());
        auto view = panel->view();
        pf::View::animate(0.2, [view] { view->setAlpha(1); });
    }
    std::vector<tk::RecordedRequest> recorded(const std::string& path) const {
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.ends_with(path)) out.push_back(r);
        return out;
    }
    // Neither running nor answered: a request once made is one or the other.
    bool nothingSent(const std::string& path) const {
        for (const auto& r : QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->runningRequests())
            if (r->url().ends_with(path)) return false;
        return recorded(path).empty();
    }
    // The requests to the path once at least `atLeast` of them have come.
    std::vector<tk::RecordedRequest> requestsTo(const std::string& path, size_t atLeast = 0) {
        runUntil([&] { return recorded(path).size() >= atLeast; }, 2.0);
        advance(0.05);
        return recorded(path);
    }
    bool alertSays(const std::string& text) const {
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d); alert && alert->message() == text)
                return true;
        return false;
    }
    std::shared_ptr<pf::ViewController> host;
};

pf::Value items(int from, int count, int64_t base = 5000) {
    pf::Value out = pf::Value::array();
    for (int i = from; i < from + count; ++i)
        out.push_back({{"id", base + i},
                       {"text", "条目"},
                       {"created_at", "Mon Dec 14 12:05:00 +0000 2026"},
                       {"user", {{"id", 7}, {"screen_name", "票友"}}}});
    return out;
}

pf::Value status(int64_t id = 42) {
    return {{"id", id},
            {"text", "正文 http://t.cn/x #京剧#"},
            {"created_at", "Mon Dec 14 12:05:00 +0000 2026"},
            {"user", {{"id", 7}, {"screen_name", "京剧频道"}}}};
}

std::shared_ptr<pf::View> named(const std::shared_ptr<pf::View>& in, const std::string& name) {
    if (!in) return nullptr;
    if (in->name() == name) return in;
    for (const auto& sub : in->subviews())
        if (auto hit = named(sub, name)) return hit;
    return nullptr;
}

std::shared_ptr<pf::Button> friendControl(QBWeiboInfoiPadViewController& panel) {
    const auto& subs = panel.friendView()->subviews();
    return subs.size() == 1 ? std::dynamic_pointer_cast<pf::Button>(subs.front()) : nullptr;
}

TEST(TabletStatusDetail, FortyFiveCommentsComeInPagesOfTwentyTwentyAndFive) {
    Stage stage;
    stage.server.route("/comments/show.json", [&](const tk::RecordedRequest& r) {
        const int since = std::stoi(r.queryValue("since_id"));
        const int from = since == 0 ? 0 : since - 5000 + 1;
        nlohmann::json reply{{"comments", items(from, std::stoi(r.queryValue("count")))}, {"total_number", 45}};
        return tk::Reply::jsonText(reply.dump());
    });
    auto panel = stage.make();
    EXPECT_TRUE(stage.nothingSent(".json")) << "a panel without a status asks nothing";
    const size_t pagesBefore = pf::Analytics::shared().pageLog().size();
    stage.open(panel, status());
    const auto log = pf::Analytics::shared().pageLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(pagesBefore), log.end()),
              (std::vector<std::string>{"begin lumo_ipad_hudong_liyuan_weiboinfo_in",
                                        "end lumo_ipad_hudong_liyuan_weiboinfo_out"}));
    EXPECT_EQ(panel->commentLabel()->text(), "评论 0");
    for (int i = 0; i < 4; ++i) {
        stage.runUntil([&] { return !panel->commentIsRequesting(); });
        panel->requestComments();
    }
    stage.runUntil([&] { return !panel->commentIsRequesting(); });
    const auto sent = stage.requestsTo("/comments/show.json");
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected{{"20", "0"}, {"20", "5019"}, {"5", "5039"}};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].queryValue("id"), "42");
        EXPECT_EQ(sent[i].queryValue("count"), expected[i].first);
        EXPECT_EQ(sent[i].queryValue("since_id"), expected[i].second);
    }
    EXPECT_EQ(panel->commentArray().size(), 45u);
    EXPECT_EQ(panel->commentLabel()->text(), "评论 45");
    // The repost list was asked for too, whatever tab is chosen.
    EXPECT_EQ(stage.requestsTo("/statuses/repost_timeline.json", 1).size(), 1u);
    EXPECT_DOUBLE_EQ(panel->view()->alpha(), 1.0);
}

TEST(TabletStatusDetail, AnEmptyFirstReplyKeepsTheZeroAndEveryDragAsksTwentyAgain) {
    Stage stage;
    stage.server.route("/comments/show.json", tk::Reply::jsonText(R"({"comments":[],"total_number":9})"));
    auto panel = stage.make();
    stage.open(panel, status());
    auto& table = *panel->infoTableView();
    for (int drag = 0; drag < 2; ++drag) {
        stage.runUntil([&] { return !panel->commentIsRequesting(); });
        table.setContentOffset({0, table.contentSize().height + 10});
        panel->scrollViewDidEndDragging(table, false);
    }
    stage.runUntil([&] { return !panel->commentIsRequesting(); });
    const auto sent = stage.requestsTo("/comments/show.json");
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& r : sent) EXPECT_EQ(r.queryValue("count"), "20");
    EXPECT_EQ(panel->commentCount(), -1);
    EXPECT_EQ(panel->commentLabel()->text(), "评论 0");
}

TEST(TabletStatusDetail, AReplyForThePreviousStatusNeverLandsInTheNextOne) {
    Stage stage;
    auto panel = stage.make();
    stage.server.hold("/comments/show.json");
    stage.open(panel, status(42));
    stage.open(panel, status(43));
    EXPECT_TRUE(panel->commentIsRequesting());
    // The first status's page comes after the reset, then the second one's.
    panel->sinaweiboGetCommentListSuccessed(items(0, 3, 1000), 3);
    EXPECT_TRUE(panel->commentArray().empty());
    EXPECT_EQ(panel->commentCount(), -1);
    EXPECT_TRUE(panel->commentIsRequesting());
    panel->sinaweiboGetCommentListSuccessed(items(0, 2, 9000), 2);
    ASSERT_EQ(panel->commentArray().size(), 2u);
    EXPECT_EQ(pf::integerAt(panel->commentArray()[0], "id"), 9000);
    EXPECT_FALSE(panel->commentIsRequesting());
    stage.server.release("/comments/show.json");
}

TEST(TabletStatusDetail, WithoutLoginNothingIsAskedAndEveryActionPrompts) {
    Stage stage(false);
    auto panel = stage.make();
    stage.open(panel, status());
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"repost tab", [&] { panel->reportLabelTaped(); }},   {"comment", [&] { panel->commentButtonClick(); }},
        {"repost", [&] { panel->repostButtonClick(); }},      {"follow", [&] { panel->friendButtonClick(); }},
        {"retry", [&] { panel->refushFriendButtonClick(); }},
    };
    for (const auto& [what, act] : actions) {
        const size_t before = stage.ui.dialogs().size();
        act();
        EXPECT_EQ(stage.ui.dialogs().size(), before + 1) << what;
    }
    EXPECT_TRUE(stage.alertSays(QBWeiboInfoiPadViewController::kLoginPrompt));
    EXPECT_EQ(panel->currentSelected(), 1);
    EXPECT_TRUE(stage.nothingSent(".json"));
}

TEST(TabletStatusDetail, TheMarkerSitsUnderTheChosenTabAndTabsExchangeColours) {
    Stage stage;
    auto panel = stage.make();
    stage.open(panel, status());
    panel->sinaweiboGetRepostListSuccessed(items(0, 2), 12);
    const auto centreOf = [&](const pf::Label& label) { return label.frame().x() + label.frame().width() / 2; };
    const auto markerCentre = [&] {
        const auto& m = *panel->rcLineView();
        return m.superview()->frame().x() + m.frame().x() + m.frame().width() / 2;
    };
    EXPECT_EQ(panel->repostLabel()->text(), "转发 12");
    EXPECT_DOUBLE_EQ(markerCentre(), centreOf(*panel->commentLabel()));
    const pf::Color repostColour = panel->repostLabel()->textColor();
    const pf::Color commentColour = panel->commentLabel()->textColor();
    panel->commentLabelTaped(); // already chosen
    EXPECT_EQ(panel->commentLabel()->textColor(), commentColour);
    panel->reportLabelTaped();
    EXPECT_EQ(panel->currentSelected(), 0);
    EXPECT_EQ(panel->repostLabel()->textColor(), commentColour);
    EXPECT_EQ(panel->commentLabel()->textColor(), repostColour);
    EXPECT_DOUBLE_EQ(markerCentre(), centreOf(*panel->repostLabel()));
    EXPECT_EQ(panel->infoTableView()->numberOfRowsInSection(1), 2);
    // The chosen tab stays for the next status.
    stage.open(panel, status(43));
    EXPECT_EQ(panel->currentSelected(), 0);
    EXPECT_EQ(panel->repostLabel()->text(), "转发 0");
}

TEST(TabletStatusDetail, TheMainViewShowsARepostOnlyWhenThereIsOne) {
    struct Case {
        const char* what;
        pf::Value retweeted; // discarded means absent
        bool repost;
    };
    const pf::Value reposted{{"id", 77}, {"text", "原文"}, {"thumbnail_pic", "http://127.0.0.1:1/r.png"}};
    const std::vector<Case> cases{{"null", pf::Value(nullptr), false},
                                  {"absent", pf::Value(pf::Value::value_t::discarded), false},
                                  {"present", reposted, true}};
    for (const auto& c : cases) {
        Stage stage;
        auto panel = stage.make();
        pf::Value s = status();
        s["thumbnail_pic"] = "http://127.0.0.1:1/own.png";
        s["weibocontentid"] = 5;
        s["user"]["screen_name"] = std::string(60, 'W');
        s["source"] = R"(<a href="http://app.weibo.com/t/feed/1" rel="nofollow">戏曲客户端</a>)";
        if (!c.retweeted.is_discarded()) s["retweeted_status"] = c.retweeted;
        stage.open(panel, s);
        auto main = panel->creatMainInfoView();
        auto frame = named(main, "weiboInfoRepostFrame");
        EXPECT_EQ(frame != nullptr, c.repost) << c.what;
        EXPECT_EQ(named(main, "weiboInfoPicture") != nullptr, !c.repost) << c.what;
        if (c.repost) {
            auto picture = named(main, "weiboInfoRepostPicture");
            ASSERT_TRUE(picture);
            const pf::Rect f = frame->frame();
            const pf::Rect p = picture->frame();
            EXPECT_TRUE(p.x() >= f.x() && p.y() >= f.y() && p.x() + p.width() <= f.x() + f.width() &&
                        p.y() + p.height() <= f.y() + f.height())
                << c.what;
        }
        EXPECT_DOUBLE_EQ(named(main, "weiboInfoName")->frame().width(), 200) << c.what;
        EXPECT_EQ(std::dynamic_pointer_cast<pf::Label>(named(main, "weiboInfoSource"))->text(), "戏曲客户端");
    }
}

TEST(TabletStatusDetail, RowsShowTheirDateAndAreKeptPerItem) {
    Stage stage;
    auto panel = stage.make();
    stage.open(panel, status());
    panel->sinaweiboGetCommentListSuccessed(items(0, 2), 2);
    auto& table = *panel->infoTableView();
    auto first = panel->tableViewCellForRowAtIndexPath(table, pf::IndexPath::forRow(0, 1));
    EXPECT_EQ(first->reuseIdentifier(), "5000");
    auto date = std::dynamic_pointer_cast<pf::Label>(named(first, "weiboInfoRowDate"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text(), "12-14 12:05分");
    EXPECT_EQ(panel->tableViewCellForRowAtIndexPath(table, pf::IndexPath::forRow(1, 1))->reuseIdentifier(), "5001");
}

TEST(TabletStatusDetail, ARowsMeasuredHeightIsTheBuiltRowsForEveryText) {
    Stage stage;
    auto panel = stage.make();
    stage.open(panel, status());
    const char* texts[] = {
        "",
        "好",
        "#京剧# @梅派传人 唱得好 [哈哈] http://t.cn/Rab9",
        "海岛冰轮初转腾，见玉兔，玉兔又早东升。那冰轮离海岛，乾坤分外明。皓月当空，恰便似嫦娥离月宫。[鼓掌][鼓掌]",
        "第一行\n第二行\r\n<b>&amp;</b>",
    };
    pf::Value list = items(0, static_cast<int>(std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i) list[i]["text"] = texts[i];
    panel->sinaweiboGetCommentListSuccessed(list, static_cast<int64_t>(list.size()));
    panel->sinaweiboGetRepostListSuccessed(list, static_cast<int64_t>(list.size()));
    auto& table = *panel->infoTableView();
    for (bool reposts : {false, true}) {
        if (reposts) panel->reportLabelTaped();
        ASSERT_EQ(panel->currentSelected(), reposts ? 0 : 1);
        for (int row = 0; row < static_cast<int>(std::size(texts)); ++row) {
            SCOPED_TRACE(texts[row]);
            const double measured = panel->tableViewHeightForRowAtIndexPath(table, pf::IndexPath::forRow(row, 1));
            auto built = panel->creatTableViewCellViewAtIndex(row);
            ASSERT_TRUE(built);
            EXPECT_DOUBLE_EQ(measured, built->frame().height());
        }
    }
}

TEST(TabletStatusDetail, TheFollowAreaShowsTheLastReply) {
    Stage stage;
    auto panel = stage.make();
    stage.open(panel, status());
    ASSERT_TRUE(friendControl(*panel));
    EXPECT_EQ(friendControl(*panel)->currentTitle(), QBWeiboInfoiPadViewController::kRefreshTitle);
    panel->refushFriendButtonClick();
    ASSERT_EQ(panel->friendView()->subviews().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<pf::ActivityIndicatorView>(panel->friendView()->subviews().front()));
    const auto asked = stage.requestsTo("/friendships/show.json", 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("target_id"), "7");
    const std::vector<std::pair<std::function<void()>, const char*>> replies{
        {[&] { panel->sinaweiboIsFriend(true); }, QBWeiboInfoiPadViewController::kUnfollowPicture},
        {[&] { panel->sinaweiboIsFriend(false); }, QBWeiboInfoiPadViewController::kFollowPicture},
        {[&] { panel->sinaweiboCreatFriendSuccess(); }, QBWeiboInfoiPadViewController::kUnfollowPicture},
        {[&] { panel->sinaweiboDeleteFriendFailed(); }, QBWeiboInfoiPadViewController::kUnfollowPicture},
        {[&] { panel->sinaweiboDeleteFriendSuccess(); }, QBWeiboInfoiPadViewController::kFollowPicture},
        {[&] { panel->sinaweiboCreatFriendFailed(); }, QBWeiboInfoiPadViewController::kFollowPicture},
    };
    for (const auto& [reply, picture] : replies) {
        reply();
        auto button = friendControl(*panel);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentImage()->name(), picture);
    }
    panel->sinaweiboIsFriendRequestFailed();
    EXPECT_EQ(friendControl(*panel)->currentTitle(), QBWeiboInfoiPadViewController::kRefreshTitle);
    // A follow asks the state again along with the change.
    panel->friendButtonClick();
    EXPECT_EQ(stage.requestsTo("/friendships/create.json", 1).size(), 1u);
    EXPECT_EQ(stage.requestsTo("/friendships/show.json", 2).size(), 2u);
}

TEST(TabletStatusDetail, CommentRepostPictureLinkAndCloseGoThroughTheHost) {
    Stage stage;
    auto panel = stage.make();
    pf::Value s = status();
    s["retweeted_status"] = {{"id", 77}, {"text", "原文"}, {"original_pic", "http://127.0.0.1:1/big.png"}};
    stage.open(panel, s);

    const size_t pagesBefore = pf::Analytics::shared().pageLog().size();
    panel->commentButtonClick();
    stage.advance(0.3);
    auto composer = panel->commentViewController();
    EXPECT_EQ(composer->view()->superview(), stage.host->view().get());
    EXPECT_DOUBLE_EQ(composer->view()->alpha(), 1.0);
    EXPECT_EQ(composer->weiboID(), 42);
    const auto log = pf::Analytics::shared().pageLog();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(pagesBefore), log.end()),
              (std::vector<std::string>{"begin lumo_ipad_hudong_liyuan_weibocomment_in",
                                        "end lumo_ipad_hudong_liyuan_weibocomment_out"}));

    pf::Value posted;
    auto token = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(token, QBWeiboInfoiPadViewController::kRepostNotification,
                                                        [&](const pf::Notification& n) { posted = n.object; });
    panel->repostButtonClick();
    EXPECT_TRUE(posted["weiboid"].is_number_integer());
    EXPECT_EQ(posted["weiboid"], 42);
    EXPECT_EQ(posted["nickname"], "京剧频道");

    auto picture = QBWebViewWithImage::initWithFrame({0, 0, 10, 10}, "", "small77");
    panel->qbWebViewWithImageClicked(*picture);
    bool viewerOnHost = false;
    for (const auto& sub : stage.host->view()->subviews())
        viewerOnHost = viewerOnHost || std::dynamic_pointer_cast<QBAlertImageView>(sub) != nullptr;
    EXPECT_TRUE(viewerOnHost);

    auto label = pf::RichTextLabel::create({0, 0, 10, 10});
    panel->richTextLabelDidSelectLinkWithURL(*label, "topic:京剧");
    EXPECT_FALSE(stage.host->presentedViewController());
    panel->richTextLabelDidSelectLinkWithURL(*label, "http://t.cn/x");
    stage.advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<BookShopController>(stage.host->presentedViewController()));

    int closed = 0;
    pf::NotificationCenter::defaultCenter().addObserver(token, QBWeiboInfoiPadViewController::kCloseNotification,
                                                        [&](const pf::Notification&) { ++closed; });
    panel->closeButtonClick();
    stage.advance(0.1);
    EXPECT_EQ(closed, 0);
    stage.advance(0.15);
    EXPECT_EQ(closed, 1);
    EXPECT_DOUBLE_EQ(panel->view()->alpha(), 0.0);
}

TEST(TabletStatusDetail, ALoginStoresTheNameAndLoadsBothLists) {
    Stage stage(false);
    auto panel = stage.make();
    stage.open(panel, status());
    auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
    client.setUserID("1001");
    client.setAccessToken("tok");
    client.setExpirationDate(pf::Environment::current().now() + 3600);
    panel->sinaweiboReceivedUserNameSuccess({{"screen_name", "新票友"}});
    EXPECT_EQ(WDUserManager::userWeiboName().value_or(""), "新票友");
    EXPECT_TRUE(stage.alertSays(QBWeiboInfoiPadViewController::kBound));
    EXPECT_EQ(stage.requestsTo("/comments/show.json", 1).size(), 1u);
    EXPECT_EQ(stage.requestsTo("/statuses/repost_timeline.json", 1).size(), 1u);
    panel->sinaweiboLoginFailed();
    EXPECT_TRUE(stage.alertSays(QBWeiboInfoiPadViewController::kBindFailed));
}

} // namespace tablet_status_detail_test
