#pragma once
// The sample server's vote pages: a small page per vote showing its id (and the user the
// address names), for "/votepage/index" and "/votepage/complete".
#include <optional>
#include <string>

namespace sample {

class SampleVotePages {
public:
    // The page for the path, or nullopt for any other path.
    static std::optional<std::string> page(const std::string& path, const std::string& voteID,
                                           const std::string& userID);
};

} // namespace sample
