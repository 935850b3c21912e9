#pragma once
// What the two phone comment screens share: the comment requests, the result texts, the
// count notification, the login prompt, the row built from one comment record, and the rule
// that picks the page to fetch again after a post.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class ActionSheet;
class ActionSheetDelegate;
} // namespace pf
class RepostCommentCell;
class RepostCommentCellDelegate;

class QBCommentRules {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kCountNotification = "comment_count_did_changed";
    static constexpr const char* kTooFrequentText = "评论频率过于频繁";
    static constexpr const char* kPostedText = "评论成功:)";
    static constexpr const char* kPostFailedText = "评论失败:(";
    static constexpr const char* kLoginExpiredText = "登录信息过期，请重新登录";
    static constexpr const char* kReportedText = "举报成功:)";
    static constexpr const char* kReportFailedText = "举报失败:(";
    static constexpr const char* kDeletedText = "删除评论成功";
    static constexpr const char* kDeleteFailedText = "删除评论失败";
    static constexpr const char* kDeleteNetworkText = "删除评论失败，请检查网络环境";
    static constexpr const char* kNetworkText = "网络连接失败";
    static constexpr const char* kEmptyText = "请输入要评论的内容";
    static constexpr const char* kLoginPromptText = "您需要登录才能评论";
    static constexpr const char* kReportSheetTitle = "请选择举报理由";
    static constexpr const char* kDeleteSheetTitle = "删除评论";
    static const std::vector<std::string>& reportReasons();

    // Requests, started with the screen as delegate and the tag given.
    static std::shared_ptr<pf::HttpRequest> pageRequest(int contentID, int page);
    // The login record supplies the user id and key.
    static std::shared_ptr<pf::HttpRequest> postRequest(int contentID, int answeredCommentID, int answeredUserID,
                                                        const std::string& text);
    // With the user id and key only while someone is logged in.
    static std::shared_ptr<pf::HttpRequest> reportRequest(const std::string& reason, int commentID);
    // A form post tagged with the comment id.
    static std::shared_ptr<pf::HttpRequest> deleteRequest(int commentID);

    // The toast for a post's answer; empty on success.
    static std::string postFailureText(const pf::Value& reply);

    // "MM-dd HH:mm" in the device's time zone.
    static std::string dateText(const pf::Value& record);
    // The rich-text body: a reply names the answered user in colour first.
    static std::string bodyText(const pf::Value& record);
    static int commentID(const pf::Value& record);
    static int userID(const pf::Value& record);
    // The logged-in user's id; 0 when nobody is.
    static int currentUserID();

    // A row for the record, `rowWidth` wide: its delete button covers the row and is enabled
    // only on the user's own comments; the report block and the delete button call back with
    // the comment id.
    static std::shared_ptr<RepostCommentCell> buildRow(const pf::Value& record, double rowWidth,
                                                       std::weak_ptr<void> owner,
                                                       std::weak_ptr<RepostCommentCellDelegate> delegate,
                                                       std::function<void(int)> onReport,
                                                       std::function<void(int)> onDelete);
    // The separator every row but the last gets under it.
    static void addSeparator(RepostCommentCell& row, double screenWidth);
    // Appends a record and its row for every object among `records`; the rows' report and
    // delete buttons call the owner's handlers while it lives.
    template <class Owner>
    static void appendRows(const pf::Value& records, double rowWidth, const std::shared_ptr<Owner>& owner,
                           void (Owner::*onReport)(int), void (Owner::*onDelete)(int),
                           std::vector<pf::Value>& data, std::vector<std::shared_ptr<RepostCommentCell>>& rows) {
        std::weak_ptr<Owner> weak = owner;
        auto call = [weak](void (Owner::*handler)(int)) {
            return [weak, handler](int id) {
                if (auto me = weak.lock()) ((*me).*handler)(id);
            };
        };
        for (size_t i = 0; i < pf::count(records); ++i) {
            const pf::Value& record = pf::element(records, i);
            if (!pf::isObject(record)) continue;
            data.push_back(record);
            rows.push_back(buildRow(record, rowWidth, owner, owner, call(onReport), call(onDelete)));
        }
    }
    // Readies a prebuilt row for showing: its avatar pushes the commenter's page on the
    // opener's navigation stack, and every row but the last is separated from the next.
    static void showRow(RepostCommentCell& row, const pf::Value& record, std::weak_ptr<pf::ViewController> opener,
                        bool last, double screenWidth);

    // After a post with `count` records loaded: how many records to keep and the page to ask
    // for, so that the new comment shows up.
    struct Refetch {
        size_t keep = 0;
        int page = 1;
    };
    static Refetch refetchAfterPost(size_t count);
    // Cuts the records and rows down as refetchAfterPost says; gives the page to ask for.
    static int trimForRefetch(std::vector<pf::Value>& data, std::vector<std::shared_ptr<RepostCommentCell>>& rows);
    // Removes the comment's record and row, sliding the row out of `table` when one is given;
    // false when the list no longer holds it.
    static bool removeComment(int commentID, std::vector<pf::Value>& data,
                              std::vector<std::shared_ptr<RepostCommentCell>>& rows, pf::TableView* table);
    // The comment and user a post answers: the record at `index` when a row's answer button
    // chose it, else nobody (0, 0).
    struct Answered {
        int commentID = 0;
        int userID = 0;
    };
    static Answered answered(const std::vector<pf::Value>& data, bool chosen, int index);
    // The row whose cell has the reuse identifier; -1 when none has.
    static int rowIndex(const std::vector<std::shared_ptr<RepostCommentCell>>& rows, const std::string& reuseIdentifier);
    // The report and delete sheets, tagged and shown in `view`.
    static void showReportSheet(const std::shared_ptr<pf::ActionSheetDelegate>& delegate, int tag, pf::View& view);
    static void showDeleteSheet(const std::shared_ptr<pf::ActionSheetDelegate>& delegate, int tag, pf::View& view);

    static void postCount(int count, int contentID);
    // The dialog for a logged-out user; the left button opens the account tab. The list
    // screen uses the program's own dialog, the detail the system alert.
    static void showLoginPrompt(bool systemAlert);
};
