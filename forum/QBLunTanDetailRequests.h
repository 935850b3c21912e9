#pragma once
// Every request a topic detail sends, shared by the phone detail, the tablet panel and the
// reply composers, with the readers of their replies. Typed text and keys travel escaped as
// URL components, so no typed character adds or cuts a parameter.
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class HttpRequest;
}

class QBLunTanDetailRequests {
public:
    // Tags of the request objects; a deletion is tagged with its comment id.
    static constexpr int kPageTag = 0;
    static constexpr int kReplyTag = 1;
    static constexpr int kReportTag = 2;
    static constexpr int kPhonePageSize = 20;
    static constexpr int kTopicReportType = 2;

    static constexpr const char* kEmptyReplyText = "请输入要评论的内容";
    static constexpr const char* kSendingText = "发送中...";
    static constexpr const char* kRepliedText = "评论成功:)";
    static constexpr const char* kTooFrequentText = "评论频率过于频繁";
    static constexpr const char* kReplyFailedText = "评论失败:(";
    static constexpr const char* kPraisedText = "点赞成功";
    static constexpr const char* kPraiseFailedText = "失败";
    static constexpr const char* kDeletingText = "删除中...";
    static constexpr const char* kDeletedText = "删除评论成功";
    static constexpr const char* kDeleteFailedText = "删除评论失败";
    static constexpr const char* kDeleteNetworkText = "删除评论失败，请检查网络环境";
    static constexpr const char* kReportedText = "举报成功:)";
    static constexpr const char* kReportFailedText = "举报失败:(";

    // The record's ids; 0 when absent.
    static int topicID(const pf::Value& topic);
    static int authorID(const pf::Value& topic);
    // The logged-in user's id; 0 when nobody is.
    static int currentUserID();

    // GET request object, tag kPageTag.
    static std::shared_ptr<pf::HttpRequest> pageRequest(int topicID, int page, int pageSize);
    // POST with an empty form, everything in the query, tag kReplyTag. `text` is already
    // trimmed and not empty.
    static std::shared_ptr<pf::HttpRequest> replyRequest(int topicID, int answeredCommentID, int answeredUserID,
                                                         const std::string& text);
    // The same reply from the message centre's composers: their text travels only escaped,
    // without the non-lossy form first.
    static std::shared_ptr<pf::HttpRequest> plainReplyRequest(int topicID, int answeredCommentID, int answeredUserID,
                                                              const std::string& text);
    // GET request object, tag kReportTag; the user's id and key only while someone is
    // logged in.
    static std::shared_ptr<pf::HttpRequest> reportRequest(const std::string& reason, int commentID);
    // Form POST, tagged with the comment id.
    static std::shared_ptr<pf::HttpRequest> deleteRequest(int commentID);

    using ReplyBlock = std::function<void(const pf::Value& reply)>;
    using FailBlock = std::function<void()>;
    // Form POST of a like for the topic.
    static void praise(const pf::Value& topic, ReplyBlock done, FailBlock failed);
    // Tells the server the author looked at the comments; the answer is only logged.
    static void lookMyTopic(const pf::Value& topic);
    // The author opens an own topic that has unread comments.
    static bool shouldLookMyTopic(const pf::Value& topic);
    // The topic's web page, outside "/mivost".
    static std::string shareURL(int topicID);
    // Re-reads the topic standing in `row` of the user's published list; `done` gets the
    // new record, never called when the page lacks it.
    static void reread(int row, std::function<void(const pf::Value& topic)> done);
    static int rereadPage(int row) { return row / 10 + 1; }
    static int rereadPosition(int row) { return row % 10; }

    // The typed reply with blanks and line breaks cut from both ends.
    static std::string trimmedReply(const std::string& text);
    // The toast for a reply's answer; nullopt (a failed request) reads as a failure.
    static std::string replyOutcomeText(const std::optional<pf::Value>& reply);
    static bool isSuccess(const pf::Value& reply);
    // The comments of a page's reply; nullopt when the result is not success or the page
    // holds none, so the list stays as it is.
    static std::optional<pf::Value> pageRecords(const pf::Value& reply);
};
