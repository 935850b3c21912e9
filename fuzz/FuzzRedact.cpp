// The developer log's redaction. Any line is redacted without fault. Then the first byte
// chooses a line shape holding the rest as a secret (a JSON member, JSON held in a JSON
// text, an array or object value, a query or form value, a credentials header, a key
// percent-escaped in an address given as a parameter; escaped as it would travel). Outside
// the secret a shape holds digits only in its own percent escapes, so a redacted line whose
// digits are not the shape's own leaked part of a secret.
#include "fuzz/FuzzRequire.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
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
    case 6:
        return "grant_type=authorization_code&client_secret=" + pf::escapeComponent(secret) +
               "&code=" + pf::escapeComponent(secret) + "#top";
    case 7: return "{\"wbqqid\": " + json(secret) + ", \"refresh_token\": " + json(secret) + "}";
    case 8: return "{\"msg\":" + json("{\"pkey\":" + json(secret) + ",\"name\":\"chen\"}") + "}";
    case 9: return "{\"log\":" + json("{\"msg\":" + json("{\"password\" : " + json(secret) + "}") + "}") + "}";
    case 10:
        return "{\"token\":[" + json(secret) + ",{\"v\":" + json(secret) +
               "}],\"auth\":{\"secret\":{\"v\":" + json(secret) + "}}}";
    case 11:
        return "GET http://host.example/a?name=chen&sign=" + pf::escapeComponent(secret) +
               "&Signature=" + pf::escapeComponent(secret) + "&newpwd=" + pf::escapeComponent(secret) + "&lang=zh";
    case 12: return "PUT /bucket/key\r\nAuthorization: OSS chen:" + pf::escapeComponent(secret) + "\r\nDate: today";
    default: {
        const std::string address =
            "http://host.example/a?name=chen&pkey=" + pf::escapeComponent(secret) + "&city=beijing";
        return "GET http://host.example/go?next=" + pf::escapeComponent(address) + "&lang=zh";
    }
    }
}

constexpr size_t kShapes = 14;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)pf::redact(line);

    if (size == 0) return 0;
    const std::string_view secret = line.substr(1);
    const size_t shape = data[0] % kShapes;
    const std::string redacted = pf::redact(lineWith(shape, secret));
    FUZZ_REQUIRE(digitsOf(redacted) == digitsOf(lineWith(shape, "")));
    return 0;
}
