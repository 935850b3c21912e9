#include "platform/foundation/Log.h"

#include "platform/foundation/Environment.h"

#include <cstdio>

namespace pf {

namespace {

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Passwords, login keys, codes, tokens, secrets and outside-account ids.
bool isSecretKey(std::string_view key) {
    std::string k;
    for (char c : key) k += lower(c);
    for (const char* part : {"password", "token", "secret", "openid"}) {
        if (k.find(part) != std::string::npos) return true;
    }
    return k == "pkey" || k == "code" || k == "wbqqid";
}

// End of the JSON string whose opening quote is at `open` (index after the closing quote),
// or npos when it does not close.
size_t skipJSONString(std::string_view s, size_t open) {
    for (size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
        } else if (s[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool endsQueryValue(char c) {
    return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' || c == ' ' || c == '\t' ||
           c == '\n' || c == '\r';
}

} // namespace

std::string redact(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // "key" : "value" or "key" : number
        if (s[i] == '"') {
            size_t keyEnd = skipJSONString(s, i);
            if (keyEnd == std::string_view::npos) {
                out += '"';
                ++i;
                continue;
            }
            std::string_view key = s.substr(i + 1, keyEnd - i - 2);
            size_t j = keyEnd;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
            if (j < s.size() && s[j] == ':' && isSecretKey(key)) {
                ++j;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
                size_t valueEnd = std::string_view::npos;
                if (j < s.size() && s[j] == '"') {
                    valueEnd = skipJSONString(s, j);
                    if (valueEnd == std::string_view::npos) valueEnd = s.size();
                } else if (j < s.size() && (s[j] == '-' || (s[j] >= '0' && s[j] <= '9'))) {
                    valueEnd = j + 1;
                    while (valueEnd < s.size() && (std::string_view("0123456789.eE+-").find(s[valueEnd]) !=
                                                   std::string_view::npos)) {
                        ++valueEnd;
                    }
                }
                if (valueEnd != std::string_view::npos) {
                    out.append(s.substr(i, j - i));
                    out += "\"***\"";
                    i = valueEnd;
                    continue;
                }
            }
            // Not a secret member: go on inside, a text may hold a query of its own.
            out += '"';
            ++i;
            continue;
        }
        // key=value in a query or form body
        if (isWordChar(s[i]) && (i == 0 || !isWordChar(s[i - 1]))) {
            size_t j = i;
            while (j < s.size() && isWordChar(s[j])) ++j;
            if (j < s.size() && s[j] == '=' && isSecretKey(s.substr(i, j - i))) {
                size_t valueEnd = j + 1;
                while (valueEnd < s.size() && !endsQueryValue(s[valueEnd])) ++valueEnd;
                out.append(s.substr(i, j + 1 - i));
                out += "***";
                i = valueEnd;
                continue;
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

std::shared_ptr<Log> Log::make() { return std::shared_ptr<Log>(new Log()); }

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

} // namespace pf
