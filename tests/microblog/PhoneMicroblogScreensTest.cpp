// The phone status detail, timeline and user page: paging, list replies and the login gate.
#include "account/QBSinaWeiboManager.h"
#include "data/WDUserManager.h"
#include "media/QBAlertImageView.h"
#include "microblog/QBWeiBoMainViewController.h"
#include "microblog/QBWeiBoViewController.h"
#include "microblog/QBWeiboCell.h"
#include "microblog/QBWeiboUserViewController.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/microblog/StatusCardShapes.h"
#include "widgets/BookShopController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace phone_microblog_screens_test {

struct ServerFirst {
    tk::FakeServer server;
};

struct Stage : ServerFirst, tk::TestScene {
    explicit Stage(bool login = true) : tk::TestScene({.serverHost = server.host()}) {
        server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
        if (!login) return;
        auto& client = *QBSinaWeiboManager::shareSinaWeiboManager()->weibo();
        client.setUserID("1001");
        client.setAccessToken("tok");
        client.setExpirationDate(pf::Environment::current().now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    void push(const std::shared_ptr<pf::ViewController>& screen) {
        nav = pf::NavigationController::create(pf::ViewController::create());
        window->setRootViewController(nav);
        nav->pushViewController(screen, false);
        advance(0.5);
    }
    std::vector<tk::RecordedRequest> requestsTo(const std::string& path) {
        advance(0.1);
        std::vector<tk::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (r.path.ends_with(path)) out.push_back(r);
        return out;
    }
    std::shared_ptr<pf::NavigationController> nav;
};

pf::Value items(int from, int count, int64_t userID = 7) {
    pf::Value out = pf::Value::array();
    for (int i = from; i < from + count; ++i)
        out.push_back({{"id", 5000 + i},
                       {"text", "条目"},
                       {"created_at", "Mon Dec 14 12:05:00 +0800 2026"},
                       {"user", {{"id", userID}, {"screen_name", "票友"}}}});
    return out;
}

std::shared_ptr<QBWeiBoMainViewController>
detail(pf::Value status = {{"id", 42}, {"text", "正文"}, {"user", {{"id", 7}, {"screen_name", "京剧频道"}}}}) {
    auto cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "weiboCellIdentifier");
    cell->loadCellIdentifier(WeiboCell::Content::fromStatus(status, false, false));
    return QBWeiBoMainViewController::forStatus(status, cell);
}

TEST(PhoneStatusDetail, RepostsPageByCountAndSinceIdUntilTheTotalIsHeld) {
    Stage stage;
    int served = 0;
    stage.server.route("/statuses/repost_timeline.json", [&](const tk::RecordedRequest& r) {
        const int count = std::stoi(r.queryValue("count"));
        nlohmann::json reply{{"reposts", items(served, count)}, {"total_number", 120}};
        served += count;
        return tk::Reply::jsonText(reply.dump());
    });
    auto screen = detail();
    stage.push(screen);
    for (size_t i = 1; i <= 4; ++i) {
        screen->requestReposts();
        stage.server.waitForRequests(std::min<size_t>(i, 3), 1.0);
        stage.runUntil([&] { return !screen->repostIsRequesting(); });
    }
    const auto sent = stage.requestsTo("/statuses/repost_timeline.json");
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected{{"50", "0"}, {"50", "5049"}, {"20", "5099"}};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].queryValue("count"), expected[i].first);
        EXPECT_EQ(sent[i].queryValue("since_id"), expected[i].second);
    }
    EXPECT_EQ(screen->repostCellArray().size(), 120u);
    EXPECT_EQ(screen->repostLabel()->text(), "120转发");
}

TEST(PhoneStatusDetail, WithoutLoginAsksNothingAndKeepsTheCommentTab) {
    Stage stage(false);
    auto screen = detail();
    stage.push(screen);
    EXPECT_TRUE(stage.requestsTo(".json").empty());
    EXPECT_EQ(screen->repostLabel()->text(), "0转发");
    EXPECT_EQ(screen->commentLabel()->text(), "0评论");
    screen->reportLabelTaped();
    stage.advance(0.5);
    EXPECT_EQ(screen->currentSelected(), 1);
    EXPECT_TRUE(stage.ui.findText(QBWeiBoMainViewController::kLoginPrompt));
}

TEST(PhoneStatusDetail, AnEmptyPageOnlyClearsItsFlag) {
    Stage stage;
    auto screen = detail();
    stage.push(screen);
    screen->sinaweiboGetCommentListSuccessed(pf::Value::array(), 9);
    EXPECT_FALSE(screen->commentIsRequesting());
    EXPECT_EQ(screen->commentCount(), -1);
    EXPECT_EQ(screen->commentSinceID(), 0);
}

TEST(PhoneTimeline, PagesOfTwentyFromTheListHostOneAtATime) {
    Stage stage;
    int page = 0;
    stage.server.route("/weibo/mivost/api", "getweiboinfo", [&](const tk::RecordedRequest&) {
        ++page;
        nlohmann::json reply{{"result", "1000"}, {"statuses", page == 2 ? pf::Value::array() : items(page * 100, 3)}};
        return tk::Reply::jsonText(reply.dump());
    });
    auto screen = QBWeiBoViewController::initWithNibName();
    stage.push(screen);
    stage.runUntil([&] { return screen->currentPage() == 2; });
    auto sent = stage.requestsTo("/weibo/mivost/api");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("pagesize"), "20");
    EXPECT_EQ(sent[0].queryValue("pageno"), "1");
    EXPECT_EQ(screen->cellsArray().size(), 3u);
    EXPECT_EQ(screen->currentPage(), 2);
    // An empty page leaves the page number; a second ask while one is out sends nothing.
    screen->getWeiboLists();
    screen->getWeiboLists();
    stage.runUntil([&] { return !screen->isRequesting(); });
    EXPECT_EQ(stage.requestsTo("/weibo/mivost/api").size(), 2u);
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->statusesArray().size(), 3u);
}

TEST(PhoneTimeline, ACardWithARepostHasItsBoxAroundTheRepostedLabel) {
    Stage stage;
    auto screen = QBWeiBoViewController::initWithNibName();
    stage.push(screen);
    pf::Value statuses = items(0, 1);
    statuses[0]["weibocontentid"] = 3;
    statuses[0]["retweeted_status"] = {{"id", 9}, {"text", "原文"}};
    screen->sinaweiboGetWeiboListSuccess(statuses);
    ASSERT_EQ(screen->cellsArray().size(), 1u);
    auto card = screen->cellsArray()[0]->viewWithTag(QBWeiBoViewController::kCardTag);
    ASSERT_TRUE(card);
    std::vector<std::shared_ptr<pf::RichTextLabel>> labels;
    std::shared_ptr<pf::View> box;
    for (const auto& sub : card->subviews())
        if (auto label = std::dynamic_pointer_cast<pf::RichTextLabel>(sub)) labels.push_back(label);
    ASSERT_EQ(labels.size(), 2u);
    const auto& reposted = labels[1];
    for (const auto& sub : card->subviews())
        if (sub->frame().x() == 11 && sub->frame().width() == 270) box = sub;
    ASSERT_TRUE(box);
    const double repB = reposted->frame().y() + reposted->frame().height();
    EXPECT_DOUBLE_EQ(box->frame().y(), reposted->frame().y() - 8);
    EXPECT_DOUBLE_EQ(box->frame().y() + box->frame().height(), repB + 12);
    EXPECT_DOUBLE_EQ(card->frame().height(), repB + 12 + 30);
}

TEST(PhoneTimeline, EveryCardShapeIsMeasuredAtTheHeightItIsBuiltTo) {
    // Long enough to wrap in the card and in the repost box, with every kind of markup.
    const std::string text =
        "#京剧# 今晚八点 @梅派传人 与 @程派票友 同台，《贵妃醉酒》选段 [哈哈] 详见 http://t.cn/Rab "
        "。唱念做打，一招一式都是功夫";
    for (const status_card_shapes::CardCase& c : status_card_shapes::kCardCases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        auto screen = QBWeiBoViewController::initWithNibName();
        stage.push(screen);
        pf::Value list = items(0, 1);
        list[0]["text"] = text;
        list[0] = status_card_shapes::shaped(list[0], c, stage.server.host(), text);
        screen->sinaweiboGetWeiboListSuccess(list);
        // The grid's height for the card, measured before the card was built.
        const double measured = screen->flowViewHeightForCellAtIndexPath(*screen->waterflowView(), {0, 0});
        ASSERT_EQ(screen->cellsArray().size(), 1u);
        const auto& cell = screen->cellsArray()[0];
        auto card = cell->viewWithTag(QBWeiBoViewController::kCardTag);
        ASSERT_TRUE(card);
        std::vector<std::shared_ptr<pf::RichTextLabel>> labels;
        size_t pictures = 0;
        bool box = false;
        for (const auto& sub : card->subviews()) {
            if (auto label = std::dynamic_pointer_cast<pf::RichTextLabel>(sub)) labels.push_back(label);
            if (std::dynamic_pointer_cast<QBWebViewWithImage>(sub) && sub->frame().width() > 100) ++pictures;
            if (sub->frame().x() == 11 && sub->frame().width() == 270) box = true;
        }
        ASSERT_EQ(labels.size(), c.box ? 2u : 1u);
        for (const auto& label : labels) EXPECT_GT(label->numberOfLines(), 1);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(pictures, (c.ownShown || c.repostShown) ? 1u : 0u);
        EXPECT_DOUBLE_EQ(cell->frame().height(), measured);
        EXPECT_DOUBLE_EQ(card->frame().height(), measured);
    }
}

TEST(PhoneTimeline, CardsFurtherDownAreBuiltWhenTheGridReachesThem) {
    Stage stage;
    auto screen = QBWeiBoViewController::initWithNibName();
    stage.push(screen);
    pf::Value list = items(0, 40);
    for (int i = 0; i < 40; ++i) list[static_cast<size_t>(i)]["text"] = "第" + std::to_string(i) + "条";
    screen->sinaweiboGetWeiboListSuccess(list);
    auto& grid = *screen->waterflowView();
    EXPECT_TRUE(stage.ui.findText("第0条"));
    EXPECT_FALSE(stage.ui.findText("第39条"));
    grid.setContentOffset({0, grid.contentSize().height - grid.bounds().height()});
    EXPECT_TRUE(stage.ui.findText("第39条"));
    EXPECT_FALSE(stage.ui.findText("第0条"));
}

TEST(PhoneUserPage, OtherUsersStatusesAreDroppedYetThePageAdvances) {
    Stage stage;
    auto page = QBWeiboUserViewController::initWithNibName();
    page->setUserDictionary({{"id", 7}, {"screen_name", "京剧频道"}});
    stage.push(page);
    page->sinaweiboGetWeiboListSuccess(items(0, 3, 8));
    EXPECT_TRUE(page->dataArray().empty());
    EXPECT_EQ(page->currentPage(), 2);
    page->sinaweiboGetWeiboListSuccess(items(10, 2, 7));
    EXPECT_EQ(page->dataArray().size(), 2u);
    EXPECT_EQ(page->weiboCellHeightArray().size(), 2u);
    page->sinaweiboGetWeiboListSuccess(pf::Value::array());
    EXPECT_EQ(page->currentPage(), 3);
}

TEST(PhoneUserPage, ARefusedLoginEndsTheWaits) {
    Stage stage(false);
    auto page = QBWeiboUserViewController::initWithNibName();
    page->setUserDictionary({{"id", 7}, {"screen_name", "京剧频道"}});
    stage.push(page);
    page->sinaweiboLoginFailed();
    EXPECT_TRUE(page->loadingView()->isHidden());
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->friendButton()->isHidden());
}

double centreX(const pf::View& v) { return v.frame().x() + v.frame().width() / 2; }

TEST(PhoneStatusDetail, TheChosenTabIsBlackWithTheMarkerUnderIt) {
    Stage stage;
    auto screen = detail();
    stage.push(screen);
    struct Case {
        int tab;
        int selected;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.tab);
        if (c.tab == 0) screen->reportLabelTaped();
        else screen->commentLabelTaped();
        stage.advance(QBWeiBoMainViewController::kTabAnimation);
        const auto& chosen = c.selected == 1 ? screen->commentLabel() : screen->repostLabel();
        const auto& other = c.selected == 1 ? screen->repostLabel() : screen->commentLabel();
        EXPECT_EQ(screen->currentSelected(), c.selected);
        EXPECT_EQ(chosen->textColor(), pf::Color::black());
        EXPECT_EQ(other->textColor(), pf::Color::lightGray());
        EXPECT_DOUBLE_EQ(centreX(*screen->positionImageView()), centreX(*chosen));
    }
}

TEST(PhoneStatusDetail, TheLoginPromptLogsInAndItsSuccessAsksBothLists) {
    Stage stage(false);
    auto screen = detail();
    stage.push(screen);
    screen->commentButtonClick();
    stage.advance(0.5);
    ASSERT_TRUE(stage.ui.tapText("马上登录"));
    stage.advance(0.5);
    EXPECT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->isLoggingIn());
    stage.server.route("/users/show.json", [](const tk::RecordedRequest&) {
        return tk::Reply::jsonText(R"({"id": 1001, "screen_name": "新票友"})");
    });
    ASSERT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->completeLogin(
        "1001", "tok", pf::Environment::current().now() + 3600));
    ASSERT_TRUE(
        stage.runUntil([&] { return stage.ui.findText(QBWeiBoMainViewController::kLoginSucceeded) != nullptr; }));
    EXPECT_EQ(WDUserManager::userWeiboName(), "新票友");
    EXPECT_TRUE(stage.requestsTo("repost_timeline.json").empty());
    ASSERT_TRUE(stage.ui.tapText("确定"));
    const size_t before = stage.server.requests().size();
    stage.server.waitForRequests(before + 2, 2.0);
    const auto reposts = stage.requestsTo("/statuses/repost_timeline.json");
    const auto comments = stage.requestsTo("/comments/show.json");
    ASSERT_EQ(reposts.size(), 1u);
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(reposts[0].queryValue("count"), "50");
    EXPECT_EQ(comments[0].queryValue("count"), "50");
}

TEST(PhoneStatusDetail, APictureTapOpensTheOwnPictureElseTheRepostedOne) {
    struct Case {
        const char* own;
        const char* reposted;
        const char* opened;
    };
    for (const Case c : {Case{"http://p/own.jpg", "http://p/re.jpg", "http://p/own.jpg"},
                         Case{"", "http://p/re.jpg", "http://p/re.jpg"}, Case{"", "", nullptr}}) {
        SCOPED_TRACE(c.reposted);
        Stage stage(false);
        pf::Value status{{"id", 42}, {"text", "正文"}, {"user", {{"id", 7}}}};
        if (*c.own) status["original_pic"] = c.own;
        if (*c.reposted) status["retweeted_status"] = {{"id", 43}, {"text", "原文"}, {"original_pic", c.reposted}};
        auto screen = detail(status);
        stage.push(screen);
        screen->weiboCellInfoImageViewDidClickWithReuseIdentifier("weiboCellIdentifier");
        std::shared_ptr<QBAlertImageView> viewer;
        for (const auto& sub : pf::Application::shared().keyWindow()->subviews())
            if (auto v = std::dynamic_pointer_cast<QBAlertImageView>(sub)) viewer = v;
        if (!c.opened) {
            EXPECT_FALSE(viewer);
            continue;
        }
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->largeUrl(), c.opened);
    }
}

TEST(PhoneStatusDetail, OnlyPlainWebLinksOpenTheBrowser) {
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case c : {Case{"http://t.cn/opera1", true}, Case{"https://t.cn/opera1", false},
                         Case{"topic:京剧", false}, Case{"mention:票友", false}}) {
        SCOPED_TRACE(c.url);
        Stage stage(false);
        auto screen = detail();
        stage.push(screen);
        screen->repostCommentCellRClabelDidSelectLinkWithURL(c.url);
        stage.advance(0.5);
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<BookShopController>(screen->presentedViewController())),
                  c.opens);
    }
}

TEST(PhoneTimeline, APullReplacesEveryPageShown) {
    Stage stage;
    int asked = 0;
    stage.server.route("/weibo/mivost/api", "getweiboinfo", [&](const tk::RecordedRequest& r) {
        ++asked;
        const int page = std::stoi(r.queryValue("pageno"));
        nlohmann::json reply{{"result", "1000"}, {"statuses", items(page * 100 + asked, 2)}};
        return tk::Reply::jsonText(reply.dump());
    });
    auto screen = QBWeiBoViewController::initWithNibName();
    stage.push(screen);
    for (int page = 2; page <= 3; ++page) {
        stage.runUntil([&] { return screen->currentPage() == page && !screen->isRequesting(); });
        screen->getWeiboLists();
    }
    stage.runUntil([&] { return screen->currentPage() == 4 && !screen->isRequesting(); });
    ASSERT_EQ(screen->statusesArray().size(), 6u);
    screen->nivRefreshTableDidTriggerRefresh(0);
    stage.runUntil([&] { return screen->currentPage() == 2 && !screen->isRequesting(); });
    EXPECT_EQ(stage.requestsTo("/weibo/mivost/api").back().queryValue("pageno"), "1");
    ASSERT_EQ(screen->statusesArray().size(), 2u);
    EXPECT_EQ(pf::integerAt(screen->statusesArray()[0], "id"), 5000 + 100 + 4);
    EXPECT_EQ(screen->cellsArray().size(), 2u);
}

TEST(PhoneTimeline, TheCommentButtonAsksToBindAndTheBindingStoresTheName) {
    Stage stage(false);
    auto screen = QBWeiBoViewController::initWithNibName();
    stage.push(screen);
    screen->sinaweiboGetWeiboListSuccess(items(0, 1));
    screen->comment(0);
    stage.advance(0.5);
    ASSERT_TRUE(stage.ui.findText(QBWeiBoViewController::kBindPrompt));
    ASSERT_TRUE(stage.ui.tapText("马上绑定"));
    stage.advance(0.5);
    EXPECT_TRUE(QBSinaWeiboManager::shareSinaWeiboManager()->weibo()->isLoggingIn());
    screen->sinaweiboReceivedUserNameSuccess({{"screen_name", "新票友"}});
    stage.advance(0.5);
    EXPECT_EQ(WDUserManager::userWeiboName(), "新票友");
    EXPECT_TRUE(stage.ui.findText(QBWeiBoViewController::kBindSucceeded));
    screen->sinaweiboLoginFailed();
    stage.advance(0.5);
    EXPECT_TRUE(stage.ui.findText(QBWeiBoViewController::kBindFailed));
}

TEST(PhoneUserPage, TheHeaderShowsCountsAndTheDescriptionOnlyWhenPresent) {
    for (const char* description : {"名家名段", ""}) {
        SCOPED_TRACE(description);
        Stage stage;
        auto page = QBWeiboUserViewController::initWithNibName();
        pf::Value user{{"id", 7},
                       {"screen_name", "京剧频道"},
                       {"friends_count", 88},
                       {"followers_count", 52000},
                       {"statuses_count", 1234}};
        if (*description) user["description"] = description;
        page->setUserDictionary(user);
        stage.push(page);
        EXPECT_EQ(page->attentionFansLabel()->text(), "关注88    粉丝52000");
        EXPECT_EQ(page->weiboCountLabel()->text(), "全部微博1234");
        const auto& label = page->descriptionLabel();
        const bool shown = label && label->superview();
        EXPECT_EQ(shown, *description != '\0');
        const double last = shown ? label->frame().y() + label->frame().height() : page->topView()->frame().height();
        EXPECT_DOUBLE_EQ(page->bottomView()->frame().y(), last);
    }
}

TEST(PhoneUserPage, FollowingShowsTheSpinnerThenTheResultAndFailuresToast) {
    struct Case {
        bool following;
        bool succeeds;
        const char* picture;
        const char* toast;
    };
    for (const Case c :
         {Case{false, true, "weibo_friend_delete.png", nullptr},
          Case{false, false, "weibo_friend_add.png", "关注失败:("}, Case{true, true, "weibo_friend_add.png", nullptr},
          Case{true, false, "weibo_friend_delete.png", "取消关注失败:("}}) {
        SCOPED_TRACE(c.picture);
        Stage stage;
        auto page = QBWeiboUserViewController::initWithNibName();
        page->setUserDictionary({{"id", 7}, {"screen_name", "京剧频道"}});
        stage.push(page);
        page->sinaweiboIsFriend(c.following);
        page->friendButtonClick();
        EXPECT_TRUE(page->friendButton()->isHidden());
        if (c.following) c.succeeds ? page->sinaweiboDeleteFriendSuccess() : page->sinaweiboDeleteFriendFailed();
        else c.succeeds ? page->sinaweiboCreatFriendSuccess() : page->sinaweiboCreatFriendFailed();
        EXPECT_FALSE(page->friendButton()->isHidden());
        ASSERT_TRUE(page->friendButton()->image(pf::ControlState::Normal));
        EXPECT_EQ(page->friendButton()->image(pf::ControlState::Normal)->name(), c.picture);
        if (c.toast) {
            EXPECT_TRUE(stage.ui.findText(c.toast));
        }
    }
}

TEST(PhoneMicroblogScreens, HostileListShapesAreSurvived) {
    // A list of entries of every kind is kept as it came; any other shape is no list.
    const std::vector<std::pair<const char*, size_t>> shapes{
        {R"([1, "x", null, [], {"user": "x", "id": "y", "created_at": 5}])", 5},
        {R"({"statuses": 3})", 0},
        {R"("text")", 0},
        {"null", 0}};
    auto cardsShown = [](WaterflowView& grid) {
        int cards = 0;
        for (int column = 0; column < grid.numberOfColumms(); ++column) cards += grid.numberOfCellsInColumn(column);
        return static_cast<size_t>(cards);
    };
    for (const auto& [text, kept] : shapes) {
        SCOPED_TRACE(text);
        Stage stage;
        const pf::Value shape = nlohmann::json::parse(text);
        auto timeline = QBWeiBoViewController::initWithNibName();
        stage.push(timeline);
        timeline->sinaweiboGetWeiboListSuccess(shape);
        timeline->requestDidFinished({{"result", "1000"}, {"statuses", shape}});
        auto status = detail();
        stage.push(status);
        status->sinaweiboGetCommentListSuccessed(shape, 5);
        status->sinaweiboGetRepostListSuccessed(shape, -3);
        auto page = QBWeiboUserViewController::initWithNibName();
        page->setUserDictionary(shape);
        stage.push(page);
        page->sinaweiboGetWeiboListSuccess(shape);
        stage.advance(1.0);
        // Each screen holds what it was given, shows as many rows or cards, and is still shown.
        EXPECT_EQ(timeline->statusesArray().size(), kept);
        EXPECT_EQ(cardsShown(*timeline->waterflowView()), kept);
        EXPECT_EQ(status->commentArray().size(), kept);
        EXPECT_EQ(status->repostArray().size(), kept);
        EXPECT_EQ(static_cast<size_t>(page->table()->numberOfRowsInSection(0)), page->dataArray().size());
        EXPECT_EQ(page->nameLabel()->text(), "");
        EXPECT_EQ(stage.nav->topViewController(), page);
    }
}

TEST(PhoneTimeline, PicturesAreAskedHalfASecondAfterAPage) {
    Stage stage;
    const std::string picture = "http://" + stage.server.host() + "/get.mvc/getTheImage?fileName=a.png";
    stage.server.route("/weibo/mivost/api", "getweiboinfo", [&](const tk::RecordedRequest&) {
        pf::Value statuses = items(0, 1);
        statuses[0]["thumbnail_pic"] = picture;
        statuses[0]["user"]["profile_image_url"] = picture;
        nlohmann::json reply{{"result", "1000"}, {"statuses", statuses}};
        return tk::Reply::jsonText(reply.dump());
    });
    auto screen = QBWeiBoViewController::initWithNibName();
    stage.push(screen);
    ASSERT_TRUE(stage.runUntil([&] { return screen->currentPage() == 2; }));
    EXPECT_TRUE(stage.requestsTo("/get.mvc/getTheImage").empty());
    const size_t before = stage.server.requests().size();
    stage.advance(QBWeiBoViewController::kPictureDelay);
    EXPECT_TRUE(stage.server.waitForRequests(before + 2, 2.0));
    EXPECT_EQ(stage.requestsTo("/get.mvc/getTheImage").size(), 2u);
}

} // namespace phone_microblog_screens_test
