#pragma once
// The sample server's comments received on the sample user's topics: 25 entries paged by the
// request's page size, then empty pages. Remarks come plain and escaped, short and long, one
// of them written by the sample user; times are made from the moment of the request, the
// first entries of today and later ones of earlier days.
#include <optional>
#include <string>

namespace sample {

class SampleTopicComments {
public:
    static constexpr int kCount = 25;
    // The "GetUnReadTopicComment" reply for the page (query texts as given), or nullopt for
    // any other path.
    static std::optional<std::string> answer(const std::string& path, const std::string& pageSize,
                                             const std::string& page, const std::string& host, double now);
};

} // namespace sample
