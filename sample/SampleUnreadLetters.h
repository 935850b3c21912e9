#pragma once
// The sample server's conversations with unread letters: two pages of twenty partners, the
// sample user's two letter partners first, then an empty third page. Times are made from the
// moment of the request: the first rows are of today, later ones of earlier days.
#include <cstdint>
#include <optional>
#include <string>

namespace sample {

class SampleUnreadLetters {
public:
    // The "GetUnReadLetterList" reply for the page (its text as the query gives it), or
    // nullopt for any other request.
    static std::optional<std::string> answer(const std::string& path, const std::string& page,
                                             const std::string& host, double now);

    // A listed partner's name, picture file and last letter, for the conversation behind a row.
    struct Partner {
        std::string name;
        std::string picture;
        std::string letter;
    };
    static std::optional<Partner> partner(int64_t sid);
};

} // namespace sample
