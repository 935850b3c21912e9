#pragma once
// The sample server's comments of the first sample article (listed and in the carousel under
// two ids): 45 comments, 20 a page, some of them replies and some by the sample user, so that
// the comment lists page and the user can delete. Other items' comments come from the data
// files.
#include <optional>
#include <string>

namespace sample {

class SampleComments {
public:
    static constexpr const char* kBusyItem = "1020";
    static constexpr const char* kBusyCarouselItem = "9020";
    // The reply for "/mivost/comment" about the busy item (query texts as given), or nullopt.
    static std::optional<std::string> answer(const std::string& path, const std::string& contentsid,
                                             const std::string& page, const std::string& host, double now);
};

} // namespace sample
