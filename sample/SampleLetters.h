#pragma once
// The sample server's private letters: the sample user's conversations with two other users,
// thirty letters each, ten a page, newest page first and each page oldest letter first, with
// times made from the moment of the request so the gaps between letters stay realistic.
#include <optional>
#include <string>

namespace sample {

class SampleLetters {
public:
    // The "GetLetterList" reply for the partner and page (texts as the query gives them), or
    // nullopt for any other request. Unknown partners and pages past the last get an empty list.
    static std::optional<std::string> answer(const std::string& path, const std::string& partner,
                                             const std::string& page, const std::string& host, double now);
};

} // namespace sample
