#pragma once
// What the two reply composers of the received comments share: the comment they answer,
// the checks before a reply goes, the request and where their toasts stand.
#include "messages/MessageInfo.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {
class HttpRequest;
}

class CommentReplyRules {
public:
    static constexpr const char* kHintText = "写评论...";
    static constexpr const char* kOwnCommentText = "您不能回复自己的评论！";

    // The answered comment's topic, its id and its writer.
    struct Target {
        int topicID = 0;
        int commentID = 0;
        int commenterID = 0;
    };
    // A decimal integer from the start of the text; 0 when it does not begin with one.
    static int idFromText(const std::string& text);
    static Target targetOf(const pf::Value& entry);
    static Target targetOf(const MessageInfo& info);

    // The toast that stops an already trimmed reply (nothing typed, or one's own comment);
    // nullopt when it may go.
    static std::optional<std::string> refusal(const std::string& trimmed, const Target& target);
    // The forum's reply to that comment with the text only escaped.
    static std::shared_ptr<pf::HttpRequest> request(const Target& target, const std::string& trimmed);
    // Mid-screen (y 354 on a tablet), as wide as the composer, 60 high.
    static pf::Rect toastFrame(double width);
};
