/*
 * Wraps an ICU compiled expression behind an Impl. Each query converts UTF-8 input to UTF-16,
 * points the expression at it and reads ICU's UTF-16 offsets back. A pattern that fails to compile
 * leaves the handle empty, and every query then gives no match or the text unchanged. The one
 * compiled expression carries match state, so each query sets the text before use. Copies compile
 * the pattern again rather than share it.
 */
#include "platform/foundation/Regex.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"

#include <unicode/uregex.h>

namespace pf {

struct Regex::Impl {
    CHandle<URegularExpression, &uregex_close> re;
};

namespace {

const UChar* uchars(std::u16string_view s) { return reinterpret_cast<const UChar*>(s.data()); }

} // namespace

Regex::Regex(std::string_view pattern, bool caseInsensitive)
    : m_pattern(pattern), m_caseInsensitive(caseInsensitive), m_impl(std::make_unique<Impl>()) {
    std::u16string p = toUTF16(pattern);
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    m_impl->re.reset(uregex_open(uchars(p), static_cast<int32_t>(p.size()),
                                 caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, &parseError, &status));
    // A failed compile leaves the handle empty, which isValid reports.
    if (U_FAILURE(status)) m_impl->re.reset();
}

Regex::~Regex() = default;

const Regex& Regex::shared(const std::string& pattern) {
    // The "Regex:" prefix keeps these entries apart from other shared objects of the environment.
    // The shared expression is always case-sensitive.
    return *Environment::current().shared<Regex>("Regex:" + pattern, [&] { return std::make_shared<Regex>(pattern); });
}

// Copying compiles the pattern afresh, so the two objects never share ICU match state.
Regex::Regex(const Regex& other) : Regex(other.m_pattern, other.m_caseInsensitive) {}

Regex& Regex::operator=(const Regex& other) {
    if (this != &other) {
        // The copy is built first, so nothing here changes if constructing it throws.
        Regex copy(other);
        m_pattern = std::move(copy.m_pattern);
        m_caseInsensitive = copy.m_caseInsensitive;
        m_impl = std::move(copy.m_impl);
    }
    return *this;
}

bool Regex::isValid() const { return m_impl && m_impl->re; }

namespace {

RegexMatch currentMatch(URegularExpression* re, std::u16string_view u) {
    UErrorCode status = U_ZERO_ERROR;
    RegexMatch m;
    int32_t start = uregex_start(re, 0, &status);
    int32_t end = uregex_end(re, 0, &status);
    // Group 0 is the whole match, in UTF-16 offsets. For example, start 3 and end 7 give location
    // 3 and length 4.
    m.range = {static_cast<size_t>(start), static_cast<size_t>(end - start)};
    m.text = fromUTF16(u.substr(m.range.location, m.range.length));
    int32_t groups = uregex_groupCount(re, &status);
    for (int32_t g = 1; g <= groups; ++g) {
        UErrorCode st = U_ZERO_ERROR;
        int32_t gs = uregex_start(re, g, &st);
        int32_t ge = uregex_end(re, g, &st);
        // A group that took no part in the match reports start -1 and is kept as nullopt, so each
        // group stays at its number's position.
        if (U_FAILURE(st) || gs < 0) {
            m.groups.emplace_back(std::nullopt);
        } else {
            m.groups.emplace_back(TextRange{static_cast<size_t>(gs), static_cast<size_t>(ge - gs)});
        }
    }
    return m;
}

} // namespace

bool Regex::matches(std::string_view text) const {
    if (!isValid()) return false;
    std::u16string u = toUTF16(text);
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_impl->re.get(), uchars(u), static_cast<int32_t>(u.size()), &status);
    bool result = U_SUCCESS(status) && uregex_matches(m_impl->re.get(), 0, &status) && U_SUCCESS(status);
    // The reset leaves the expression no longer positioned within this call's local UTF-16 buffer.
    uregex_reset(m_impl->re.get(), 0, &status);
    return result;
}

std::optional<RegexMatch> Regex::find(std::string_view text, size_t from) const {
    if (!isValid()) return std::nullopt;
    std::u16string u = toUTF16(text);
    // from is a UTF-16 index, and past the end there is nothing to find.
    if (from > u.size()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_impl->re.get(), uchars(u), static_cast<int32_t>(u.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    std::optional<RegexMatch> found;
    if (uregex_find(m_impl->re.get(), static_cast<int32_t>(from), &status) && U_SUCCESS(status)) {
        found = currentMatch(m_impl->re.get(), u);
    }
    return found;
}

std::vector<RegexMatch> Regex::findAll(std::string_view text) const {
    std::vector<RegexMatch> all;
    forEachMatch(toUTF16(text), [&](const RegexMatch& m) {
        all.push_back(m);
        return true;
    });
    return all;
}

void Regex::forEachMatch(std::u16string_view text, const std::function<bool(const RegexMatch&)>& each) const {
    if (!isValid()) return;
    if (text.empty()) text = u""; // ICU refuses a null text, which an empty view may have
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_impl->re.get(), uchars(text), static_cast<int32_t>(text.size()), &status);
    // findNext continues from the previous match, so the loop walks the text once, front to back.
    while (U_SUCCESS(status) && uregex_findNext(m_impl->re.get(), &status) && U_SUCCESS(status)) {
        if (!each(currentMatch(m_impl->re.get(), text))) break;
    }
}

std::string Regex::replace(std::string_view text, std::string_view replacement) const {
    if (!isValid()) return std::string(text);
    std::u16string u = toUTF16(text);
    std::u16string r = toUTF16(replacement);
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_impl->re.get(), uchars(u), static_cast<int32_t>(u.size()), &status);
    if (U_FAILURE(status)) return std::string(text);
    // The first call, given no buffer, only measures: ICU reports the needed length with
    // U_BUFFER_OVERFLOW_ERROR.
    int32_t needed =
        uregex_replaceAll(m_impl->re.get(), uchars(r), static_cast<int32_t>(r.size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
    // One extra unit leaves room for ICU's terminating zero. The reset makes the second replaceAll
    // start again from the beginning of the text.
    std::u16string out(static_cast<size_t>(needed) + 1, u'\0');
    status = U_ZERO_ERROR;
    uregex_reset(m_impl->re.get(), 0, &status);
    int32_t written =
        uregex_replaceAll(m_impl->re.get(), uchars(r), static_cast<int32_t>(r.size()),
                          reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) return std::string(text);
    // Trimmed to the units written, which drops the terminator slot.
    out.resize(static_cast<size_t>(written));
    return fromUTF16(out);
}

} // namespace pf
