#pragma once
// What every request to the channel's servers shares: the hosts and URL forms, the query
// built from ordered parameters, the reply envelope with its result codes, how typed text
// travels and how server times read.
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Image;
}

// One query parameter or form field, in the order the request's template gives them.
struct QBParam {
    QBParam(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    QBParam(std::string k, const char* v) : key(std::move(k)), value(v ? v : "") {}
    QBParam(std::string k, int64_t v) : key(std::move(k)), value(std::to_string(v)) {}
    QBParam(std::string k, int v) : key(std::move(k)), value(std::to_string(v)) {}

    // Text that other users read (comments, topics, replies, letters): it travels in its
    // non-lossy ASCII form.
    static QBParam community(std::string k, std::string text);
    // A picture for a form post: sent as a JPEG part under the key.
    static QBParam picture(std::string k, std::shared_ptr<const pf::Image> image);

    std::string key;
    std::string value;
    bool isCommunity = false;
    std::shared_ptr<const pf::Image> image;
};
using QBParams = std::vector<QBParam>;

class QBServer {
public:
    // Result codes several requests share.
    static constexpr int64_t kResultSuccess = 1000;
    static constexpr int64_t kResultUserNotExist = 1006;
    static constexpr int64_t kResultLoginExpired = 1010;
    static constexpr int64_t kResultTooFrequent = 1011;
    static constexpr int64_t kResultBlacklisted = 1012;

    // Hosts from the configuration.
    static std::string contentHost();
    static std::string userHost();
    static std::string weiboListHost();
    // The client id every user-server request but the two verification-code ones ends with.
    static std::string clientId();

    // "http://<content host>/mivost/" + path ("api", "paper", "GetAllUnreadedInfoCount").
    static std::string contentURL(std::string_view path);
    // "http://<content host>/" + a web page path ("votepage/index").
    static std::string pageURL(std::string_view path);
    // "http://<user host>/get.mvc/" + the operation name.
    static std::string userURL(std::string_view operation);
    // "http://<microblog list host>/weibo/mivost/api".
    static std::string weiboListURL();

    // "k=v&k=v": keys and values escaped as URL components, community values in their
    // non-lossy ASCII form first.
    static std::string query(const QBParams& params);
    // base + "?" (or "&" when base already holds a query) + query(params); base alone
    // without parameters.
    static std::string url(std::string_view base, const QBParams& params);
    // A user-server request: userURL(operation) with the parameters, then the client id,
    // except for the verification-code operations, which carry none.
    static std::string userRequestURL(std::string_view operation, const QBParams& params);
    // The picture request "getTheImage" for a guid, with the client id.
    static std::string imageURL(std::string_view guid);

    // The reply envelope. "result" as text (a number reads as its decimal text);
    // nullopt when absent or the reply is no object.
    static std::optional<std::string> resultText(const pf::Value& reply);
    // The text compared with "1000".
    static bool isSuccess(const pf::Value& reply);
    // The integer value of "result"; 0 when absent.
    static int64_t resultCode(const pf::Value& reply);

    // Typed text on its way into a query: community text in non-lossy ASCII, then escaped
    // as a URL component; other free text (keywords, feedback, reports) only escaped.
    static std::string communityText(std::string_view text);
    static std::string freeText(std::string_view text);

    // A text from a reply as shown: one holding backslash-u is decoded from non-lossy
    // ASCII (nullopt when that fails: shown empty); any other text is unchanged.
    [[nodiscard]] static std::optional<std::string> decodedText(std::string_view text);
    // The same, with a failed decoding shown as the empty text.
    static std::string shownText(std::string_view text);

    // A server time: milliseconds since 1970 in a text, possibly wrapped in other
    // characters at both ends. Seconds since 1970; 0 for an absent or empty text.
    static double dateFromServerTime(std::string_view text);
};
