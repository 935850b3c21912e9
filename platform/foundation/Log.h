#pragma once
// The developer log. Every line is redacted first: values of passwords, login keys, codes,
// tokens, secrets and outside-account ids become "***" in queries and forms (percent-escaped
// ones too) and in JSON texts (whatever the value's shape, and in JSON held in a JSON text).
// Lines are kept in the environment's log (tests read them) and printed to stderr only when
// enabled (off unless the program turns it on).
#include "platform/foundation/Value.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The text with secret values replaced by "***".
std::string redact(std::string_view text);

// Records (and, when enabled, prints) one line. Without an environment the line is dropped.
void devLog(std::string_view line);

// A reply goes to the log as the label and at most this many bytes of its text, cut at a
// character and marked "…": enough to tell what came, at a cost that does not grow with it.
constexpr size_t kLoggedReplyBytes = 1024;
// The line is built only when the log's level shows replies.
void devLogReplyBody(std::string_view label, std::string_view body);
void devLogReply(std::string_view label, const Value& reply);

class Log {
    struct Token {
        explicit Token() = default;
    };

public:
    static Log& shared();
    static std::shared_ptr<Log> create();
    explicit Log(Token) {}

    // Replies: every line. Events: every line but the replies'.
    enum class Level { Events, Replies };
    void setLevel(Level level) { m_level = level; }
    bool shows(Level level) const { return m_level >= level; }

    void write(std::string_view line);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    bool m_enabled = false;
    Level m_level = Level::Replies;
    std::vector<std::string> m_lines;
};

} // namespace pf
