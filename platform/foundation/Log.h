#pragma once
// The developer log. Every line is redacted first: values of passwords, login keys, codes,
// tokens, secrets and outside-account ids become "***" in queries and forms (percent-escaped
// ones too) and in JSON texts (whatever the value's shape, and in JSON held in a JSON text).
// Lines are kept in the environment's log (tests read them) and printed to stderr only when
// enabled (off unless the program turns it on).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The text with secret values replaced by "***".
std::string redact(std::string_view text);

// Records (and, when enabled, prints) one line. Without an environment the line is dropped.
void devLog(std::string_view line);

class Log {
    struct Token {
        explicit Token() = default;
    };

public:
    static Log& shared();
    static std::shared_ptr<Log> create();
    explicit Log(Token) {}

    void write(std::string_view line);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    bool m_enabled = false;
    std::vector<std::string> m_lines;
};

} // namespace pf
