#include "messages/CommentReplyRules.h"

#include "forum/QBLunTanDetailRequests.h"
#include "platform/foundation/Environment.h"
#include "platform/net/HttpRequest.h"

#include <nlohmann/json.hpp>

#include <cstdint>

int CommentReplyRules::idFromText(const std::string& text) {
    return static_cast<int32_t>(pf::integer(pf::Value(text)));
}

CommentReplyRules::Target CommentReplyRules::targetOf(const pf::Value& entry) {
    return {idFromText(pf::textAt(entry, "topicid")), idFromText(pf::textAt(entry, "commentid")),
            idFromText(pf::textAt(entry, "commentuserid"))};
}

CommentReplyRules::Target CommentReplyRules::targetOf(const MessageInfo& info) {
    return {idFromText(info.topicid), idFromText(info.commentid), idFromText(info.commentuserid)};
}

std::optional<std::string> CommentReplyRules::refusal(const std::string& trimmed, const Target& target) {
    if (trimmed.empty()) return std::string(QBLunTanDetailRequests::kEmptyReplyText);
    if (QBLunTanDetailRequests::currentUserID() == target.commenterID) return std::string(kOwnCommentText);
    return std::nullopt;
}

std::shared_ptr<pf::HttpRequest> CommentReplyRules::request(const Target& target, const std::string& trimmed) {
    return QBLunTanDetailRequests::plainReplyRequest(target.topicID, target.commentID, target.commenterID, trimmed);
}

pf::Rect CommentReplyRules::toastFrame(double width) {
    const double y = pf::isPad() ? 354 : (pf::Environment::current().device().screenHeight - 60) / 2;
    return {0, y, width, 60};
}
