/*
 * Builds the requests a forum topic's detail screen sends and reads the replies that come back.
 * Page, reply, report and delete calls return request objects that have not been started, each
 * with a tag so the caller can tell their completions apart. The praise, lookMyTopic and reread
 * calls send their own requests through WDHttpTool and pass the results to closures. Each call
 * reads the user's identity again from WDUserManager: the id comes from the local user info's
 * "sid", and the key comes from getUserPkey, or an empty string when there is none.
 */
#include "forum/QBLunTanDetailRequests.h"

#include "data/QBServer.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"

#include <nlohmann/json.hpp>

#include <utility>

int QBLunTanDetailRequests::topicID(const pf::Value& topic) {
    return static_cast<int>(pf::integerAt(topic, "topicid"));
}

int QBLunTanDetailRequests::authorID(const pf::Value& topic) {
    return static_cast<int>(pf::integerAt(topic, "userid"));
}

// Read again on every call, so a login or logout between two requests changes the id that is sent.
int QBLunTanDetailRequests::currentUserID() {
    return static_cast<int>(pf::integerAt(WDUserManager::localUserInfo(), "sid"));
}

// Every value travels in the query string of a plain request. For example, topic 42 with page 3
// and pageSize 20 asks for comments 41 to 60 of that topic.
std::shared_ptr<pf::HttpRequest> QBLunTanDetailRequests::pageRequest(int topic, int page, int pageSize) {
    auto request = pf::HttpRequest::requestWithURL(QBServer::url(QBServer::contentURL("forumcomment"),
                                                                 {{"method", "forumcomment"},
                                                                  {"pagesize", pageSize},
                                                                  {"pageno", page},
                                                                  {"topicid", topic},
                                                                  {"currentuserid", currentUserID()},
                                                                  {"versiontype", 2}}));
    // The caller's completion dispatch uses this tag to route the answer to the page handler.
    request->setTag(kPageTag);
    return request;
}

namespace {

// Both reply variants build their request here. They differ only in the remark parameter, which is
// moved into the parameter list as the caller built it.
std::shared_ptr<pf::HttpRequest> detailReplyRequest(int topic, int answeredCommentID, int answeredUserID,
                                                    QBParam remark) {
    auto request = pf::HttpRequest::requestWithURL(
        QBServer::url(QBServer::contentURL("insertforumcomment"),
                      {{"method", "insertforumcomment"},
                       {"topicid", topic},
                       {"iscommentid", answeredCommentID},
                       {"issid", answeredUserID},
                       {"sid", QBLunTanDetailRequests::currentUserID()},
                       std::move(remark),
                       {"pkey", WDUserManager::getUserPkey().value_or("")}}));
    // Everything travels in the query; the body stays an empty form.
    request->setRequestMethod("POST");
    request->setTag(QBLunTanDetailRequests::kReplyTag);
    return request;
}

} // namespace

std::shared_ptr<pf::HttpRequest> QBLunTanDetailRequests::replyRequest(int topic, int answeredCommentID,
                                                                      int answeredUserID, const std::string& text) {
    // Differs from plainReplyRequest only in building the remark with QBParam::community rather
    // than the plain QBParam constructor.
    return detailReplyRequest(topic, answeredCommentID, answeredUserID, QBParam::community("remark", text));
}

std::shared_ptr<pf::HttpRequest> QBLunTanDetailRequests::plainReplyRequest(int topic, int answeredCommentID,
                                                                           int answeredUserID,
                                                                           const std::string& text) {
    return detailReplyRequest(topic, answeredCommentID, answeredUserID, QBParam("remark", text));
}

std::shared_ptr<pf::HttpRequest> QBLunTanDetailRequests::reportRequest(const std::string& reason, int commentID) {
    // Login state is read once, so sid and pkey are either both sent or both left out.
    const bool in = WDUserManager::isLogin();
    QBParams params{{"method", "insertcommentreport"}};
    if (in) params.emplace_back("sid", currentUserID());
    params.emplace_back("reporttype", reason);
    params.emplace_back("commentid", commentID);
    params.emplace_back("typeid", kTopicReportType);
    if (in) params.emplace_back("pkey", WDUserManager::getUserPkey().value_or(""));
    // Goes to the "api" content URL and keeps the request's default method, unlike the reply,
    // which switches to POST.
    auto request = pf::HttpRequest::requestWithURL(QBServer::url(QBServer::contentURL("api"), params));
    request->setTag(kReportTag);
    return request;
}

std::shared_ptr<pf::HttpRequest> QBLunTanDetailRequests::deleteRequest(int commentID) {
    // The URL carries no parameters; all four values go in the form body instead.
    auto request = pf::HttpRequest::requestWithURL(QBServer::contentURL("UpdateForumComment"));
    request->setPostValue("method", "UpdateForumComment");
    request->setPostValue("sid", std::to_string(currentUserID()));
    request->setPostValue("pkey", WDUserManager::getUserPkey().value_or(""));
    request->setPostValue("commentid", std::to_string(commentID));
    // The comment id becomes the tag, so the completion can tell which comment the answer belongs
    // to without keeping any other state.
    request->setTag(commentID);
    return request;
}

// Unlike the request builders, this starts the post itself. The failure adapter drops the
// HttpError detail and calls `failed` only when one was given.
void QBLunTanDetailRequests::praise(const pf::Value& topic, ReplyBlock done, FailBlock failed) {
    WDHttpTool::PostWithUrlString(
        QBServer::contentURL("TopicPraised"),
        QBParams{{"praiseuserid", currentUserID()},
                 {"bepraiseuserid", authorID(topic)},
                 {"pkey", WDUserManager::getUserPkey().value_or("")},
                 {"topicid", topicID(topic)}},
        std::move(done), [failed = std::move(failed)](const pf::HttpError&) {
            if (failed) failed();
        });
}

bool QBLunTanDetailRequests::shouldLookMyTopic(const pf::Value& topic) {
    // All three conditions must hold. When nobody is logged in, the call stops before comparing
    // ids, so an author id of 0 cannot match a logged-out user's id of 0.
    return WDUserManager::isLogin() && authorID(topic) == currentUserID() &&
           pf::integerAt(topic, "unreadtopiccommentcount") != 0;
}

void QBLunTanDetailRequests::lookMyTopic(const pf::Value& topic) {
    // Takes sid and pkey as text straight from the local user info, rather than through
    // currentUserID and getUserPkey as the other calls do.
    const pf::Value user = WDUserManager::localUserInfo();
    WDHttpTool::PostWithUrlString(
        QBServer::contentURL("LookMyTopic"),
        QBParams{{"loginuserid", pf::textAt(user, "sid")},
                 {"pkey", pf::textAt(user, "pkey")},
                 {"topicid", topicID(topic)}},
        [](const pf::Value& reply) { pf::devLog("look at own topic: result " + pf::textAt(reply, "result")); },
        [](const pf::HttpError&) {});
}

std::string QBLunTanDetailRequests::shareURL(int topic) {
    // For example, topic 42 gives the share page's URL followed by "?topicid=42".
    return QBServer::pageURL("ForumtopicShares/ForumtopicShare") + "?topicid=" + std::to_string(topic);
}

void QBLunTanDetailRequests::reread(int row, std::function<void(const pf::Value& topic)> done) {
    // The position is fixed before the request is sent. For example, row 23 gives page 3 and
    // position 3, which matches the hard-coded page size of 10.
    const size_t position = static_cast<size_t>(rereadPosition(row));
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("topic"),
        QBParams{{"method", "topic"},
                 {"pagesize", "10"},
                 {"pageno", rereadPage(row)},
                 {"sid", pf::textAt(WDUserManager::localUserInfo(), "sid")},
                 {"type", "0"},
                 {"versiontype", "2"}},
        [done = std::move(done), position](const pf::Value& reply) {
            // The reply is dropped without a word when the result is not success, the page is
            // shorter than the position, or the entry is not an object. In every such case `done`
            // is not called.
            if (QBServer::resultCode(reply) != QBServer::kResultSuccess) return;
            const pf::Value& list = pf::member(reply, "topiclist");
            if (position >= pf::count(list)) return;
            const pf::Value& entry = pf::element(list, position);
            if (pf::isObject(entry) && done) done(entry);
        },
        [](const pf::HttpError&) {});
}

std::string QBLunTanDetailRequests::trimmedReply(const std::string& text) {
    return pf::trimWhitespaceAndNewlines(text);
}

bool QBLunTanDetailRequests::isSuccess(const pf::Value& reply) { return QBServer::isSuccess(reply); }

std::string QBLunTanDetailRequests::replyOutcomeText(const std::optional<pf::Value>& reply) {
    // A missing reply and a missing result text both fall through to the failure text. Only "1000"
    // and "1011" give any other text.
    if (!reply) return kReplyFailedText;
    const std::string result = QBServer::resultText(*reply).value_or("");
    if (result == "1000") return kRepliedText;
    if (result == "1011") return kTooFrequentText;
    return kReplyFailedText;
}

std::optional<pf::Value> QBLunTanDetailRequests::pageRecords(const pf::Value& reply) {
    // The error code is logged before giving up; an absent code is logged as an empty string.
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + QBServer::resultText(reply).value_or(""));
        return std::nullopt;
    }
    const pf::Value& records = pf::member(reply, "commentlist");
    // An empty list counts as no result, so the caller keeps the rows it already has instead of
    // clearing them.
    if (pf::count(records) == 0) {
        pf::devLog("comment no data");
        return std::nullopt;
    }
    return records;
}
