#pragma once
// The sample server's vote pages. "/votepage/index" shows the vote's question and options as
// links; a chosen option is marked and the "确认投票" button under them leads to
// "/votepage/complete" with the choice, which counts a signed-in user's vote once and shows
// the result: every option's votes and share. Votes are kept in the server's state.
#include "sample/SamplePosts.h"

#include <optional>
#include <string>

namespace sample {

class SampleState;

class SampleVotePages {
public:
    // The page for the path, or nullopt for any other path.
    static std::optional<std::string> page(SampleState& state, const std::string& path,
                                           const SamplePosts::Param& param);
};

} // namespace sample
