#pragma once
// What users send to the sample server, kept in its state and shown where the channel would
// show it: comments under their item (and in its count), topics and edits in the forum lists,
// replies under their topic, letters in the conversation and the letter lists, conversations
// read, praises,
// black-list and profile changes, reports and feedback. Requests that send are answered here;
// every JSON reply the server makes passes through overlay() on its way out.
#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace sample {

class SampleState;

class SamplePosts {
public:
    // A query or form value of the request by name ("" when absent).
    using Param = std::function<std::string(const std::string&)>;
    struct Answer {
        int status = 200;
        std::string body;
    };

    // The reply the server makes, before overlay(), for the same request at another page.
    using BasePage = std::function<pf::Value(int64_t pageNo)>;

    // The sample user, who writes everything the sample client sends.
    static constexpr int64_t kSampleUser = 20417;

    // The answer to a request that sends something, kept in state; a 500 when it cannot be
    // kept. nullopt for other requests, and for those the data files answer after keeping.
    static std::optional<Answer> take(SampleState& state, const std::string& path, const Param& param,
                                      const std::string& host, double now);
    // The reply with what state holds for its request added. Comments kept follow the last
    // row of the list (basePage gives the rows before them). Reading a conversation is kept:
    // its letters count as read from then on.
    static void overlay(SampleState& state, const std::string& path, const Param& param, pf::Value& reply,
                        const BasePage& basePage = {});
};

} // namespace sample
