/*
 * Builds the URLs of the content, page, user and microblog-list servers from the configured hosts,
 * joins ordered parameters into an escaped query, reads the reply envelope's "result", and
 * converts typed text to and from its non-lossy ASCII form. User-server requests pass through
 * userRequestURL, which appends the client id as the last parameter except for the two
 * verification-code operations; imageURL is one such request. Server times are read by trimming a
 * text to its digits and scaling milliseconds to seconds.
 */
#include "data/QBServer.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Text.h"

#include <charconv>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The two operations of the user server that carry no client id.
bool isVerificationCodeOperation(std::string_view operation) {
    // Exact, case-sensitive match; any other operation name gets the client id appended.
    return operation == "getVerifyCode2" || operation == "PhoneCodeVerify";
}

} // namespace

// The value stays raw here; query() later turns it into non-lossy ASCII before escaping it, so it
// must not be escaped beforehand.
QBParam QBParam::community(std::string k, std::string text) {
    QBParam p(std::move(k), std::move(text));
    p.isCommunity = true;
    return p;
}

QBParam QBParam::picture(std::string k, std::shared_ptr<const pf::Image> image) {
    // The value is empty, so if this parameter reaches query() it is written as "k=" with no
    // picture data.
    QBParam p(std::move(k), std::string());
    p.image = std::move(image);
    return p;
}

std::string QBServer::contentHost() { return pf::Config::text("hosts.content"); }
std::string QBServer::userHost() { return pf::Config::text("hosts.user"); }
std::string QBServer::weiboListHost() { return pf::Config::text("hosts.weibo"); }
std::string QBServer::clientId() { return pf::Config::text("userServer.clientId"); }

std::string QBServer::contentURL(std::string_view path) {
    return "http://" + contentHost() + "/mivost/" + std::string(path);
}

std::string QBServer::pageURL(std::string_view path) { return "http://" + contentHost() + "/" + std::string(path); }

std::string QBServer::userURL(std::string_view operation) {
    return "http://" + userHost() + "/get.mvc/" + std::string(operation);
}

std::string QBServer::weiboListURL() { return "http://" + weiboListHost() + "/weibo/mivost/api"; }

std::string QBServer::query(const QBParams& params) {
    std::string out;
    for (const QBParam& p : params) {
        // The separator goes only between parameters; an empty list gives an empty text.
        if (!out.empty()) out += '&';
        out += pf::escapeComponent(p.key);
        out += '=';
        out += p.isCommunity ? communityText(p.value) : pf::escapeComponent(p.value);
    }
    return out;
}

std::string QBServer::url(std::string_view base, const QBParams& params) {
    std::string out(base);
    if (params.empty()) return out;
    // Only the presence of '?' is checked: "a" becomes "a?k=v", "a?x=1" becomes "a?x=1&k=v", and
    // "a?" or "a?x=1&" take the query directly.
    size_t mark = out.find('?');
    if (mark == std::string::npos) {
        out += '?';
    } else if (out.back() != '?' && out.back() != '&') {
        out += '&';
    }
    return out + query(params);
}

std::string QBServer::userRequestURL(std::string_view operation, const QBParams& params) {
    if (isVerificationCodeOperation(operation)) return url(userURL(operation), params);
    // A copy, so the caller's list is left unchanged; appid always comes after every given
    // parameter.
    QBParams all = params;
    all.emplace_back("appid", clientId());
    return url(userURL(operation), all);
}

std::string QBServer::imageURL(std::string_view guid) {
    // A guid "abc" gives "fileName=abc.jpg&appid=<client id>" on the getTheImage URL.
    return userRequestURL("getTheImage", {{"fileName", std::string(guid) + ".jpg"}});
}

std::optional<std::string> QBServer::resultText(const pf::Value& reply) {
    return pf::optText(pf::member(reply, "result"));
}

// Compared as text against "1000", so the reply's "result" must read exactly as that decimal text.
bool QBServer::isSuccess(const pf::Value& reply) { return resultText(reply) == std::to_string(kResultSuccess); }

int64_t QBServer::resultCode(const pf::Value& reply) { return pf::integerAt(reply, "result"); }

std::string QBServer::communityText(std::string_view text) {
    return pf::escapeComponent(pf::nonLossyASCIIEncode(text));
}

std::string QBServer::freeText(std::string_view text) { return pf::escapeComponent(text); }

std::optional<std::string> QBServer::decodedText(std::string_view text) {
    // A text without backslash-u is returned as is and is never passed through the decoder.
    if (text.find("\\u") == std::string_view::npos) return std::string(text);
    return pf::nonLossyASCIIDecode(text);
}

std::string QBServer::shownText(std::string_view text) { return decodedText(text).value_or(""); }

double QBServer::dateFromServerTime(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && !isDigit(text[begin])) ++begin;
    while (end > begin && !isDigit(text[end - 1])) --end;
    // Whatever the number reader takes of the rest: digits up to the first character that
    // cannot continue a number.
    double millis = 0;
    auto result = std::from_chars(text.data() + begin, text.data() + end, millis);
    // An empty range or an unreadable number gives 0, the epoch.
    if (result.ec != std::errc()) return 0;
    return millis / 1000.0;
}
