// The developer log's redaction. Any line is redacted without fault. Then the first byte
// chooses a line shape holding the rest as a secret (a JSON member, a query or form value,
// escaped as it would travel); no shape holds a digit outside the secret, so a digit in the
// redacted line is part of a secret that leaked.
#include "fuzz/FuzzRequire.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string json(std::string_view secret) {
    // ASCII only: \u escapes instead of raw bytes, so nothing is dropped.
    return nlohmann::json(std::string(secret)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string digitsOf(std::string_view secret) {
    std::string digits;
    for (char c : secret) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

std::string lineWith(size_t shape, std::string_view secret) {
    switch (shape) {
    case 0: return "{\"pkey\":" + json(secret) + "}";
    case 1: return "{\"name\":\"chen\", \"password\" : " + json(secret) + ", \"city\":\"beijing\"}";
    case 2: return "GET http://host.example/api?method=login&password=" + pf::escapeComponent(secret) + "&name=chen";
    case 3: return "POST body: token=" + pf::escapeComponent(secret);
    case 4: return "{\"code\":" + (digitsOf(secret).empty() ? std::string("null") : digitsOf(secret)) + "}";
    case 5: return "reply {\"result\":\"ok\",\"access_token\":" + json(secret) + ",\"openid\":" + json(secret) + "}";
    case 6: return "grant_type=authorization_code&client_secret=" + pf::escapeComponent(secret) + "&code=" +
                   pf::escapeComponent(secret) + "#top";
    default: return "{\"wbqqid\": " + json(secret) + ", \"refresh_token\": " + json(secret) + "}";
    }
}

constexpr size_t kShapes = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)pf::redact(line);

    if (size == 0) return 0;
    const std::string_view secret = line.substr(1);
    const std::string redacted = pf::redact(lineWith(data[0] % kShapes, secret));
    FUZZ_REQUIRE(digitsOf(redacted).empty());
    return 0;
}
