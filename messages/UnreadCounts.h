#pragma once
// The message centre's unread counts, as the phone message page and the tablet message list
// both ask for them and read the reply.
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {
class HttpRequest;
}

class UnreadCounts {
public:
    // The counts request of the stored login record's user; the caller sets the delegate and
    // starts it.
    static std::shared_ptr<pf::HttpRequest> request();
    // The counts of a reply with result "1000". An expired login ("1010") or a missing user
    // ("1006") shows its dialog; nullopt for those and any other reply.
    static std::optional<pf::Value> counts(const std::string& replyText);
};
