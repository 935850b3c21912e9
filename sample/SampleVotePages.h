#pragma once
// The sample server's vote pages. "/votepage/index" shows the vote's question and options as
// links; a chosen option is marked and the "确认投票" button under them leads to
// "/votepage/complete" with the choice, which counts a signed-in user's vote once and shows
// the result: every option's votes and share. Votes are kept in the server's state, and the
// vote list counts the same voters as the result.
#include "sample/SamplePosts.h"

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sample {

class SampleState;

class SampleVotePages {
public:
    // The page for the path, or nullopt for any other path.
    static std::optional<std::string> page(SampleState& state, const std::string& path,
                                           const SamplePosts::Param& param);
    // The votes of every option: those cast before the server started, then those kept.
    static std::vector<int64_t> counts(const SampleState& state, int64_t voteid);
    // The vote list's reply with each vote's "voteusercount" the total of its result.
    static void countVoters(const SampleState& state, pf::Value& reply);
};

} // namespace sample
