#pragma once
// The sample server's forum lists as the tablet asks them, fifty rows a page ("pagesize" 50):
// eighty topics in all, sixty-three published by the sample user ("type" 0), thirty-four it
// replied to ("type" 1). Times are made from the moment of the request.
#include <optional>
#include <string>

namespace sample {

class SampleTabletForum {
public:
    // The reply for "/mivost/topic" asked with "pagesize" 50
    // (query texts as given), or nullopt for any other request.
    static std::optional<std::string> answer(const std::string& path, const std::string& pageSize,
                                             const std::string& type, const std::string& page,
                                             const std::string& host, double now);
};

} // namespace sample
