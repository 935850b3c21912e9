#include "platform/foundation/Log.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace pf {

namespace {

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Passwords, login keys, codes, tokens, secrets, signatures, credentials and outside-account
// ids.
bool isSecretKey(std::string_view key) {
    const std::string k = asciiLower(key);
    for (const char* part : {"password", "pwd", "token", "secret", "openid", "signature"}) {
        if (k.find(part) != std::string::npos) return true;
    }
    return k == "pkey" || k == "code" || k == "wbqqid" || k == "sign" || k == "authorization";
}

// A header line's credentials ("Authorization: OSS id:signature") run to the line's end.
bool isCredentialHeader(std::string_view name) { return asciiLower(name) == "authorization"; }

size_t headerValueEnd(std::string_view s, size_t i) {
    while (i < s.size() && s[i] != '\r' && s[i] != '\n' && s[i] != '"' && s[i] != '\\') ++i;
    return i;
}

// JSON held in a JSON text has its quotes escaped once more at each level: " at the top,
// \" inside one text, \\\" inside two. A quote's level is read from the backslashes before
// it (their count's trailing one bits): a run of 2 is an escaped backslash and a plain quote.
constexpr int kMaxLevel = 16;
constexpr size_t kMaxKeyLength = 256;

size_t backslashesBefore(std::string_view s, size_t at) {
    size_t run = 0;
    while (run < at && s[at - run - 1] == '\\') ++run;
    return run;
}

int quoteLevel(size_t backslashes) {
    int level = 0;
    for (; backslashes & 1; backslashes >>= 1) ++level;
    return level;
}

size_t escapesOf(int level) { return (size_t{1} << level) - 1; }

// End of the member value starting at `at` whose quotes are of the given level: a text, a
// number, an array or an object (to its end, or to the end of the text it sits in when it
// does not close). npos when no such value starts there.
size_t memberValueEnd(std::string_view s, size_t at, int level) {
    size_t run = 0;
    while (at + run < s.size() && s[at + run] == '\\') ++run;
    if (at + run < s.size() && s[at + run] == '"') {
        if (run != escapesOf(level)) return std::string_view::npos;
        size_t backslashes = 0;
        for (size_t i = at + run + 1; i < s.size(); ++i) {
            if (s[i] == '\\') {
                ++backslashes;
                continue;
            }
            if (s[i] == '"' && quoteLevel(backslashes) == level) return i + 1;
            if (s[i] == '"' && quoteLevel(backslashes) < level) return i - backslashes;
            backslashes = 0;
        }
        return s.size();
    }
    if (run > 0 || at >= s.size()) return std::string_view::npos;
    if (s[at] == '-' || (s[at] >= '0' && s[at] <= '9')) {
        size_t end = at + 1;
        while (end < s.size() && std::string_view("0123456789.eE+-").find(s[end]) != std::string_view::npos) ++end;
        return end;
    }
    if (s[at] != '[' && s[at] != '{') return std::string_view::npos;
    int depth = 0;
    bool inText = false;
    size_t backslashes = 0;
    for (size_t i = at; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        const size_t before = backslashes;
        backslashes = 0;
        if (c == '"') {
            const int quote = quoteLevel(before);
            if (quote < level) return i - before;
            if (quote == level) inText = !inText;
        } else if (!inText && (c == '[' || c == '{')) {
            ++depth;
        } else if (!inText && (c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return s.size();
}

// When a secret member "key": value (at any level) starts with the quote at `at`: where its
// value starts and ends.
std::optional<std::pair<size_t, size_t>> secretMember(std::string_view s, size_t at) {
    const size_t run = backslashesBefore(s, at);
    const int level = quoteLevel(run);
    if (level > kMaxLevel || run != escapesOf(level)) return std::nullopt;
    size_t keyEnd = at + 1;
    while (keyEnd < s.size() && keyEnd - at <= kMaxKeyLength && s[keyEnd] != '"' && s[keyEnd] != '\\') ++keyEnd;
    size_t j = keyEnd;
    while (j < s.size() && s[j] == '\\') ++j;
    if (j >= s.size() || s[j] != '"' || j - keyEnd != run || !isSecretKey(s.substr(at + 1, keyEnd - at - 1))) {
        return std::nullopt;
    }
    ++j;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    if (j >= s.size() || s[j] != ':') return std::nullopt;
    ++j;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    const size_t valueEnd = memberValueEnd(s, j, level);
    if (valueEnd == std::string_view::npos) return std::nullopt;
    return std::make_pair(j, valueEnd);
}

bool endsQueryValue(char c) {
    return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' || c == ' ' || c == '\t' ||
           c == '\n' || c == '\r';
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (asciiLower(c) >= 'a' && asciiLower(c) <= 'f'); }

// Length of a percent escape at i ("%3D"; "%253D" is the same escaped twice), 0 when there
// is none. times tells how often it was escaped and code is its last hex pair, lower case.
size_t percentEscape(std::string_view s, size_t i, int& times, std::string& code) {
    if (i + 2 >= s.size() || s[i] != '%') return 0;
    size_t j = i + 1;
    times = 1;
    while (j + 3 < s.size() && s[j] == '2' && s[j + 1] == '5' && isHexDigit(s[j + 2]) && isHexDigit(s[j + 3])) {
        j += 2;
        ++times;
    }
    if (!isHexDigit(s[j]) || !isHexDigit(s[j + 1])) return 0;
    code = {asciiLower(s[j]), asciiLower(s[j + 1])};
    return j + 2 - i;
}

// End of a query value starting at i whose "=" was escaped `times` times: it ends at a
// separator escaped as often or less.
size_t queryValueEnd(std::string_view s, size_t i, int times) {
    for (; i < s.size(); ++i) {
        if (endsQueryValue(s[i])) return i;
        int escaped = 0;
        std::string code;
        if (times > 0 && percentEscape(s, i, escaped, code) > 0 && escaped <= times && (code == "26" || code == "23")) {
            return i;
        }
    }
    return s.size();
}

} // namespace

std::string redact(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    size_t afterEscape = std::string_view::npos; // a word may start right after a percent escape
    while (i < s.size()) {
        // "key": value, with the value of any shape; inside a JSON text, \"key\": value
        if (s[i] == '"') {
            if (auto member = secretMember(s, i)) {
                const std::string quote = std::string(escapesOf(quoteLevel(backslashesBefore(s, i))), '\\') + '"';
                out.append(s.substr(i, member->first - i));
                out += quote + "***" + quote;
                i = member->second;
                continue;
            }
            // Not a secret member: go on inside, a text may hold a query of its own.
            out += '"';
            ++i;
            continue;
        }
        // Percent escapes stand between words: "a%3D1%26pkey%3Dk" holds the key "pkey".
        if (s[i] == '%') {
            int times = 0;
            std::string code;
            if (size_t length = percentEscape(s, i, times, code); length > 0) {
                out.append(s.substr(i, length));
                i += length;
                afterEscape = i;
                continue;
            }
        }
        // key=value in a query or form body, the "=" maybe percent-escaped
        if (isWordChar(s[i]) && (i == 0 || !isWordChar(s[i - 1]) || i == afterEscape)) {
            size_t j = i;
            while (j < s.size() && isWordChar(s[j])) ++j;
            if (j < s.size() && s[j] == ':' && isCredentialHeader(s.substr(i, j - i))) {
                size_t value = j + 1;
                while (value < s.size() && (s[value] == ' ' || s[value] == '\t')) ++value;
                out.append(s.substr(i, value - i));
                out += "***";
                i = headerValueEnd(s, value);
                continue;
            }
            if (j < s.size() && isSecretKey(s.substr(i, j - i))) {
                int times = 0;
                std::string code;
                size_t separator = s[j] == '=' ? 1 : percentEscape(s, j, times, code);
                if (separator > 0 && (s[j] == '=' || code == "3d")) {
                    size_t valueEnd = queryValueEnd(s, j + separator, times);
                    out.append(s.substr(i, j + separator - i));
                    out += "***";
                    i = valueEnd;
                    continue;
                }
            }
            out.append(s.substr(i, j - i));
            i = j;
            continue;
        }
        out += s[i++];
    }
    return out;
}

Log& Log::shared() { return *Environment::current().service<Log>(); }

std::shared_ptr<Log> Log::create() { return std::make_shared<Log>(Token{}); }

void Log::write(std::string_view line) {
    std::string clean = redact(line);
    if (m_enabled) std::fprintf(stderr, "%s\n", clean.c_str());
    // Keep the newest lines only: the program may run for days.
    constexpr size_t kKept = 10000;
    if (m_lines.size() >= kKept) m_lines.erase(m_lines.begin(), m_lines.begin() + kKept / 2);
    m_lines.push_back(std::move(clean));
}

void devLog(std::string_view line) {
    if (!Environment::exists()) return;
    Log::shared().write(line);
}

namespace {

bool showsReplies() { return Environment::exists() && Log::shared().shows(Log::Level::Replies); }

void writeReplyPrefix(std::string_view label, std::string_view text) {
    std::string line(label);
    if (text.size() <= kLoggedReplyBytes) {
        line.append(text);
    } else {
        size_t cut = kLoggedReplyBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        line.append(text.substr(0, cut));
        line += "…";
    }
    Log::shared().write(line);
}

} // namespace

void devLogReplyBody(std::string_view label, std::string_view body) {
    if (showsReplies()) writeReplyPrefix(label, body);
}

void devLogReply(std::string_view label, const Value& reply) {
    if (showsReplies()) writeReplyPrefix(label, toJSONPrefix(reply, kLoggedReplyBytes + 1));
}

} // namespace pf
