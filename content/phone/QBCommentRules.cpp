/*
 * Builds the requests, texts, rows and list edits that the phone comment screens share. The
 * screens start the requests from pageRequest, postRequest, reportRequest and deleteRequest and
 * read each answer themselves; postFailureText turns a post's answer into a toast. buildRow makes
 * one cell per record, and showRow readies it each time it is shown. After a post, trimForRefetch
 * cuts the loaded records so that re-asking one page brings the new comment in. removeComment and
 * rowIndex keep the record array and the row array index-aligned.
 */
#include "content/phone/QBCommentRules.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "content/phone/RepostCommentCell.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/AppDelegate.h"
#include "widgets/QBAlertView.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>

namespace {

// Index handed to jumpToTabbarViewControllerWithIndex by the login prompt's left button.
constexpr int kCommentAccountTab = 4;

} // namespace

// Built once on first call; the four strings are the report sheet's buttons in this order, so a
// button index maps back to a reason here.
const std::vector<std::string>& QBCommentRules::reportReasons() {
    static const std::vector<std::string> reasons{"营销诈骗", "淫秽色情", "地域攻击", "其他理由"};
    return reasons;
}

// One page of kPageSize comments for the content; `page` goes out unchanged as `pageno`, and
// `versionnum` is always 2.
std::shared_ptr<pf::HttpRequest> QBCommentRules::pageRequest(int contentID, int page) {
    return pf::HttpRequest::requestWithURL(QBServer::url(QBServer::contentURL("comment"), {{"method", "comment"},
                                                                                           {"pagesize", kPageSize},
                                                                                           {"pageno", page},
                                                                                           {"contentsid", contentID},
                                                                                           {"versionnum", 2}}));
}

int QBCommentRules::currentUserID() { return static_cast<int>(pf::integer(WDUserManager::getUserID())); }

// The answered ids go out as given; answered() supplies 0 for both when the post answers nobody.
std::shared_ptr<pf::HttpRequest> QBCommentRules::postRequest(int contentID, int answeredCommentID,
                                                             int answeredUserID, const std::string& text) {
    // Read from the stored login record, not from getUserID as currentUserID does.
    const int sid = static_cast<int>(pf::integerAt(WDUserManager::localUserInfo(), "sid"));
    auto request = pf::HttpRequest::requestWithURL(
        QBServer::url(QBServer::contentURL("insertcomment"),
                      {{"method", "insertcomment"},
                       {"contentsid", contentID},
                       {"iscommentid", answeredCommentID},
                       {"issid", answeredUserID},
                       {"sid", sid},
                       QBParam::community("remark", text),
                       {"pkey", WDUserManager::getUserPkey().value_or("")}}));
    // Everything travels in the query; the body stays an empty form.
    request->setRequestMethod("POST");
    return request;
}

// Anonymous reports are possible: while logged out, sid and pkey are simply left out of the query.
std::shared_ptr<pf::HttpRequest> QBCommentRules::reportRequest(const std::string& reason, int commentID) {
    QBParams params{{"method", "insertcommentreport"}};
    if (WDUserManager::isLogin()) params.emplace_back("sid", currentUserID());
    params.emplace_back("reporttype", reason);
    params.emplace_back("commentid", commentID);
    params.emplace_back("typeid", 1);
    if (WDUserManager::isLogin()) params.emplace_back("pkey", WDUserManager::getUserPkey().value_or(""));
    return pf::HttpRequest::requestWithURL(QBServer::url(QBServer::contentURL("api"), params));
}

// Unlike the other requests, the fields travel as form values, and the tag lets the answer handler
// tell which comment the reply belongs to.
std::shared_ptr<pf::HttpRequest> QBCommentRules::deleteRequest(int commentID) {
    auto request = pf::HttpRequest::requestWithURL(QBServer::contentURL("UpdateContentComment"));
    request->setPostValue("method", "UpdateContentComment");
    request->setPostValue("sid", std::to_string(currentUserID()));
    request->setPostValue("pkey", WDUserManager::getUserPkey().value_or(""));
    request->setPostValue("commentid", std::to_string(commentID));
    request->setTag(commentID);
    return request;
}

// A missing result reads as "" and falls through to the generic failure text. Only "1000" yields
// the empty string that means success; "1011" and "1010" pick their own texts.
std::string QBCommentRules::postFailureText(const pf::Value& reply) {
    const std::string result = QBServer::resultText(reply).value_or("");
    if (result == "1000") return {};
    if (result == "1011") return kTooFrequentText;
    if (result == "1010") return kLoginExpiredText;
    return kPostFailedText;
}

// The server time text is parsed first, then formatted; for example a comment at 9:05 on 3 March
// shows as "03-03 09:05".
std::string QBCommentRules::dateText(const pf::Value& record) {
    return pf::DateFormatter::shared("MM-dd HH:mm").format(QBServer::dateFromServerTime(pf::textAt(record, "datetime")));
}

// Both the remark and the answered name go through markupForText before being placed inside the
// font tag, so only the tag itself is markup.
std::string QBCommentRules::bodyText(const pf::Value& record) {
    const std::string remark = QBUtil::markupForText(QBServer::shownText(pf::textAt(record, "remark")));
    const std::string answered = pf::textAt(record, "isusername");
    if (answered.empty()) return remark;
    // A reply reads as the reply prefix, the answered name in colour, a space, then the remark.
    return "回复<font color='#2ebcf0'>" + QBUtil::markupForText(answered) + "</font> " + remark;
}

int QBCommentRules::commentID(const pf::Value& record) {
    return static_cast<int>(pf::integerAt(record, "commentid"));
}

int QBCommentRules::userID(const pf::Value& record) { return static_cast<int>(pf::integerAt(record, "userid")); }

// The reuse identifier is the comment id as text; rowIndex relies on that to find a row again.
std::shared_ptr<RepostCommentCell> QBCommentRules::buildRow(const pf::Value& record, double rowWidth,
                                                           std::weak_ptr<void> owner,
                                                           std::weak_ptr<RepostCommentCellDelegate> delegate,
                                                           std::function<void(int)> onReport,
                                                           std::function<void(int)> onDelete) {
    const int id = commentID(record);
    auto row = RepostCommentCell::initWithStyle(pf::TableViewCellStyle::Default, std::to_string(id),
                                                pf::textAt(record, "userimgurl"), pf::textAt(record, "userimgguid"),
                                                false, pf::textAt(record, "username"), bodyText(record),
                                                dateText(record), true);
    row->showJubaoButton();
    row->showheadiamgeButton();
    auto button = row->deleteCommentButton();
    // The button spans the full row width but stops 1 point above the bottom edge, which is where
    // addSeparator puts its line.
    button->setFrame({0, 0, rowWidth, row->height() - 1});
    // The tag carries the id, so the target closure reads it from the sender instead of capturing
    // it.
    button->setTag(id);
    button->addTarget(
        std::move(owner), [onDelete](pf::Control& sender) { onDelete(sender.tag()); },
        pf::ControlEvent::TouchUpInside);
    // Both checks are needed: with nobody logged in currentUserID is 0, and the login test keeps a
    // record whose userid is 0 from enabling the button.
    button->setEnabled(WDUserManager::isLogin() && userID(record) == currentUserID());
    // Report captures the id directly, unlike delete, which goes through the button tag.
    row->setJubaoButtonBlock([onReport, id] { onReport(id); });
    row->setDelegate(std::move(delegate));
    return row;
}

void QBCommentRules::showRow(RepostCommentCell& row, const pf::Value& record, std::weak_ptr<pf::ViewController> opener,
                             bool last, double screenWidth) {
    // The record is copied into the block; the opener is held weakly, so a popped screen is not
    // kept alive and the tap does nothing.
    row.setHeadImageButtonBlock([opener, record] {
        auto me = opener.lock();
        if (!me || !me->navigationController()) return;
        auto other = QBOtherPersonalCenterViewController::create();
        other->setDic(record);
        me->navigationController()->pushViewController(other, true);
    });
    // showRow can run again on the same cell, and addSeparator ignores a row that already has a
    // line.
    if (!last) addSeparator(row, screenWidth);
}

// Idempotent: the line is stored with setLineView, so a second call returns at the first check.
void QBCommentRules::addSeparator(RepostCommentCell& row, double screenWidth) {
    if (row.lineView()) return;
    // The line starts under the name label, or at x 60 when the row has none. It is screenWidth −
    // 30 wide; for example 345 on a 375-point screen.
    const double x = row.nameLabel() ? row.nameLabel()->frame().x() : 60;
    auto line = pf::View::create({x, row.height() - 1.0, screenWidth - 30, 1});
    line->setBackgroundColor(QBUtil::colorWithRed(228, 228, 228));
    row.contentView()->addSubview(line);
    row.setLineView(line);
}

// Worked with kPageSize 20. For 7 records: keep 7, page 1. For 45 records: full is 2, so keep 40
// and ask for page 3. For 40 records: keep 40, page 3.
QBCommentRules::Refetch QBCommentRules::refetchAfterPost(size_t count) {
    const auto s = static_cast<size_t>(kPageSize);
    // Only the first page: its answer replaces the whole list.
    if (count < s) return {count, 1};
    // Full pages stay; the partial last one is asked for again whole.
    const size_t full = count / s;
    return {full * s, static_cast<int>(full) + 1};
}

int QBCommentRules::trimForRefetch(std::vector<pf::Value>& data, std::vector<std::shared_ptr<RepostCommentCell>>& rows) {
    // keep is never above the count, so data shrinks to keep. rows may be shorter than data, hence
    // the separate min.
    const Refetch again = refetchAfterPost(data.size());
    data.resize(std::min(data.size(), again.keep));
    rows.resize(std::min(rows.size(), again.keep));
    return again.page;
}

bool QBCommentRules::removeComment(int id, std::vector<pf::Value>& data,
                                   std::vector<std::shared_ptr<RepostCommentCell>>& rows, pf::TableView* table) {
    // Only the first record with the id is removed.
    auto it = std::find_if(data.begin(), data.end(), [&](const pf::Value& r) { return commentID(r) == id; });
    // The list was replaced meanwhile: nothing to remove.
    if (it == data.end()) return false;
    // The index is taken before erasing, and the same index removes the row, keeping both arrays
    // aligned.
    const auto index = static_cast<size_t>(it - data.begin());
    data.erase(it);
    if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    // The table is told only after the arrays have shrunk, so its row count already matches when
    // it asks again.
    if (table)
        table->deleteRowsAtIndexPaths({pf::IndexPath::forRow(static_cast<int>(index), 0)}, pf::TableViewRowAnimation::Left);
    return true;
}

QBCommentRules::Answered QBCommentRules::answered(const std::vector<pf::Value>& data, bool chosen, int index) {
    // Any of not chosen, a negative index or an index past the end gives {0, 0}, which postRequest
    // sends as "answers nobody".
    if (!chosen || index < 0 || static_cast<size_t>(index) >= data.size()) return {};
    const pf::Value& record = data[static_cast<size_t>(index)];
    return {commentID(record), userID(record)};
}

// Linear scan; the first match wins, and -1 comes back for an empty list or an unknown id.
int QBCommentRules::rowIndex(const std::vector<std::shared_ptr<RepostCommentCell>>& rows,
                             const std::string& reuseIdentifier) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->reuseIdentifier() == reuseIdentifier) return static_cast<int>(i);
    }
    return -1;
}

void QBCommentRules::showReportSheet(const std::shared_ptr<pf::ActionSheetDelegate>& delegate, int tag, pf::View& view) {
    // The empty string leaves out a destructive button; the reasons become the other buttons.
    auto sheet = pf::ActionSheet::create(kReportSheetTitle, delegate, "取消", "", reportReasons());
    // The tag tells the shared delegate which sheet answered.
    sheet->setTag(tag);
    sheet->showInView(view);
}

void QBCommentRules::showDeleteSheet(const std::shared_ptr<pf::ActionSheetDelegate>& delegate, int tag, pf::View& view) {
    // Here the second title is the destructive button, and there are no other buttons.
    auto sheet = pf::ActionSheet::create(kDeleteSheetTitle, delegate, "取消", "删除");
    sheet->setTag(tag);
    sheet->showInView(view);
}

// Listeners read the new count under "commentcount" and the content under "contentID".
void QBCommentRules::postCount(int count, int contentID) {
    pf::Value info = pf::Value::object();
    info["commentcount"] = count;
    info["contentID"] = contentID;
    pf::NotificationCenter::defaultCenter().post(kCountNotification, info);
}

void QBCommentRules::showLoginPrompt(bool systemAlert) {
    // Does nothing when there is no shared app delegate.
    auto toAccount = [] {
        if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(kCommentAccountTab);
    };
    // The two branches differ only in the dialog class; the texts and the left block are the same.
    if (systemAlert) {
        auto alert = QBAlertView::initWithText(kLoginPromptText, "马上登录", std::string("暂不登录"));
        alert->setLeftBlock(toAccount);
        alert->show();
        return;
    }
    auto alert = QZAlertView::initWithText(kLoginPromptText, "马上登录", std::string("暂不登录"));
    alert->setLeftBlock(toAccount);
    alert->show();
}
