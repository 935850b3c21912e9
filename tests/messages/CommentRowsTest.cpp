// The received-comment record and its row: which keys fill the record, what a row shows and
// where its parts go, and the row heights of both lists.
#include "forum/ForumRowStyle.h"
#include "messages/CommentListViewController.h"
#include "messages/MessageInfo.h"
#include "messages/MessageTableViewCell.h"
#include "messages/QBCommentListViewController_ipad.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace comment_rows_test {

std::string millis(double seconds) { return std::to_string(static_cast<long long>(seconds * 1000)); }

TEST(CommentRows, RecordTakesItsFifteenKeysAsTextAndIgnoresOthers) {
    const pf::Value e = *pf::parseJSON(R"({"colstatus":"1","commentdatetime":"2","commentid":4021,
        "commentusername":"n","commentuserid":17,"commentuserimgurl":"u","datetime":"3","isreaded":"0",
        "remark":"r","topiccontent":"c","topicid":"88","topictitle":"t","userid":"5","userimgguid":"g",
        "username":"me","topicuserimgurl":"x","other":[1]})");
    const MessageInfo info = MessageInfo::infoWithDict(e);
    const std::vector<std::string> got{info.colstatus,     info.commentdatetime,   info.commentid, info.commentusername,
                                       info.commentuserid, info.commentuserimgurl, info.datetime,  info.isreaded,
                                       info.remark,        info.topiccontent,      info.topicid,   info.topictitle,
                                       info.userid,        info.userimgguid,       info.username};
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "4021", "n", "17", "u", "3", "0", "r", "c", "88", "t", "5", "g",
                                             "me"}));
    EXPECT_EQ(MessageInfo::infoWithDict(*pf::parseJSON(R"({"remark":"r"})")).commentid, "");
}

TEST(CommentRows, RowShowsDecodedTextsTimeAndAvatar) {
    tk::TestScene scene;
    const double now = pf::Environment::current().now();
    struct Case {
        std::string datetime, time, remark, remarkShown, title, titleShown, content, contentShown;
    };
    const std::vector<Case> cases{
        {millis(now), pf::DateFormatter("HH:mm").format(now), "plain", "plain", "t", "t", "c", "c"},
        {"x" + millis(now - 86400) + " ", pf::DateFormatter("MM-dd").format(now - 86400), "\\u597d\\u620f", "好戏",
         "\\u6807\\u9898", "标题", "\\u5185\\u5bb9", "内容"},
        {millis(now - 400 * 86400), pf::DateFormatter("MM-dd").format(now - 400 * 86400), "a\\u", "", "t\\uzzzz", "",
         "x \\u", ""},
    };
    for (const Case& c : cases) {
        pf::Value e = pf::Value::object();
        e["datetime"] = c.datetime;
        e["remark"] = c.remark;
        e["topictitle"] = c.title;
        e["topiccontent"] = c.content;
        e["commentusername"] = "梅韵";
        e["commentuserimgurl"] = "http://img.example/a.png";
        auto cell = MessageTableViewCell::loadFromLayout("r", 320);
        cell->setInfo(MessageInfo::infoWithDict(e));
        EXPECT_EQ(cell->TimeLabel_1()->text(), c.time) << c.datetime;
        EXPECT_EQ(cell->ItemLabel()->text(), c.remarkShown) << c.remark;
        EXPECT_EQ(cell->TitleLabel()->text(), c.titleShown) << c.title;
        EXPECT_EQ(cell->ContentLabel()->text(), c.contentShown) << c.content;
        EXPECT_EQ(cell->UserNameLabel()->text(), "梅韵");
        ASSERT_NE(cell->FaceImageView()->image(), nullptr);
        EXPECT_EQ(cell->FaceImageView()->image()->name(), "user_header_default.png");
        EXPECT_EQ(cell->FaceImageView()->imageURL(), "http://img.example/a.png");
    }
}

TEST(CommentRows, CommentTakesItsMeasuredHeightAndTheTopicFollowsTenBelow) {
    struct Case {
        bool tablet;
        std::string remark;
        double width; // the measuring width: the screen less 75, 949 on a tablet
    };
    const std::string longText(200, 'a');
    for (const Case& c : std::vector<Case>{{false, "short", 245}, {false, longText, 245}, {true, longText, 949}}) {
        tk::TestScene scene({.tablet = c.tablet});
        MessageInfo info;
        info.remark = c.remark;
        auto cell = MessageTableViewCell::loadFromLayout("r", c.tablet ? 500 : 320);
        const pf::Rect before = cell->ItemLabel()->frame();
        cell->setInfo(info);
        const double h = ForumRowStyle::textHeight(c.remark, 15, c.width);
        const pf::Rect item = cell->ItemLabel()->frame();
        EXPECT_EQ(item, pf::Rect(before.x(), before.y(), before.width(), h)) << c.remark.size();
        EXPECT_EQ(cell->ItemLabel()->numberOfLines(), 2);
        EXPECT_EQ(cell->ContentView()->frame().y(), item.maxY() + 10);
        EXPECT_EQ(cell->ContentLabel()->numberOfLines(), 2);
    }
}

TEST(CommentRows, HeightsPhoneOnTheDecodedTextTabletOnTheEscapedOne) {
    {
        tk::TestScene scene;
        // Twelve escapes: short once decoded, several lines as they stand.
        std::string escaped;
        for (int i = 0; i < 12; ++i) escaped += "\\u597d";
        const double decoded = ForumRowStyle::textHeight("好好好好好好好好好好好好", 15, 265);
        EXPECT_EQ(CommentListViewController::rowHeight(escaped), decoded + 163);
        EXPECT_LT(decoded, ForumRowStyle::textHeight(escaped, 15, 265));
    }
    tk::TestScene pad({.tablet = true});
    EXPECT_EQ(QBCommentListViewController_ipad::rowHeightForTextHeight(20), 183);
    EXPECT_EQ(QBCommentListViewController_ipad::rowHeightForTextHeight(21), 198);
    const double oneLine = ForumRowStyle::textHeight("a", 15, 949);
    EXPECT_EQ(QBCommentListViewController_ipad::rowHeight("a"), oneLine + 163);
    EXPECT_EQ(QBCommentListViewController_ipad::rowHeight(std::string(300, 'a')), 198);
    std::string escaped;
    for (int i = 0; i < 30; ++i) escaped += "\\u597d";
    EXPECT_EQ(QBCommentListViewController_ipad::rowHeight(escaped),
              QBCommentListViewController_ipad::rowHeightForTextHeight(ForumRowStyle::textHeight(escaped, 15, 949)));
    auto list = QBCommentListViewController_ipad::create();
    auto table = pf::TableView::create({0, 0, 500, 700});
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*table, {0, 0}), 145);
}

} // namespace comment_rows_test
