#pragma once
// Regular expressions through ICU (the platform's own syntax). Positions and lengths are
// UTF-16 code units of the searched text. A pattern that does not compile matches nothing.
#include "platform/foundation/TextRange.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct RegexMatch {
    TextRange range;
    std::vector<std::optional<TextRange>> groups; // capture groups 1..n; nullopt when unset
    std::string text;                             // the matched text (UTF-8)
};

class Regex {
public:
    explicit Regex(std::string_view pattern, bool caseInsensitive = false);
    // One compiled expression of the pattern kept for the environment's life: compiling costs
    // far more than matching.
    static const Regex& shared(const std::string& pattern);
    ~Regex();
    Regex(const Regex& other);
    Regex& operator=(const Regex& other);

    bool isValid() const;
    // The whole text matches.
    bool matches(std::string_view text) const;
    // The first match at or after UTF-16 position from.
    std::optional<RegexMatch> find(std::string_view text, size_t from = 0) const;
    std::vector<RegexMatch> findAll(std::string_view text) const;
    // The matches of findAll handed over one at a time as they are found, in a text already in
    // UTF-16, until `each` returns false: a long text's matches are never all held at once.
    void forEachMatch(std::u16string_view text, const std::function<bool(const RegexMatch&)>& each) const;
    // Every match replaced by the template ("$1" for a group, "\$" for a dollar).
    std::string replace(std::string_view text, std::string_view replacement) const;

private:
    struct Impl;
    std::string m_pattern;
    bool m_caseInsensitive;
    std::unique_ptr<Impl> m_impl;
};

} // namespace pf
