#pragma once
// The sample server's message centre: the sample user's four unread counts (every badge shape:
// hidden, a circle, a bar and "...") and two pages of likes of the user's topics (ten, then
// two), the first of today and the others further back. Times are made from the moment of
// the request.
#include <optional>
#include <string>

namespace sample {

class SampleMessageCentre {
public:
    // The reply to a message-centre request (its path, the asking user and the page, each as
    // the query gives them), or nullopt for any other request or another user's counts.
    static std::optional<std::string> answer(const std::string& path, const std::string& userid,
                                             const std::string& page, const std::string& host, double now);
};

} // namespace sample
