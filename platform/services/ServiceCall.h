#pragma once
// One call the application made of an outside-service stand-in, kept for tests and the
// console host: the operation's name and its arguments.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf {

struct ServiceCall {
    std::string operation;
    Value arguments; // an object of texts, numbers and flags; null when there are none
};

// The operations of calls, in order.
inline std::vector<std::string> operationsOf(const std::vector<ServiceCall>& calls) {
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const ServiceCall& call : calls) out.push_back(call.operation);
    return out;
}

} // namespace pf
