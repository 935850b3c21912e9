#pragma once
// The one break iterator for user-perceived characters (extended grapheme clusters).
#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>

namespace pf {

// ICU builds a break iterator from its rules every time one is made: each thread keeps one
// (null when ICU cannot make it).
inline icu::BreakIterator* graphemeBreaks() {
    thread_local const std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(it) : nullptr;
    }();
    return breaks.get();
}

} // namespace pf
