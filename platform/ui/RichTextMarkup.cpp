/*
 * Turns the small markup into RichTextRun values. Text between tags is entity-decoded and split at
 * line ends into text and line-break runs. font tags push and pop colours, a tags set the link
 * address and a numbered link index, img makes a picture run and br a break, and each run copies
 * the colour and link in force when it is made. Malformed markup is kept as text rather than
 * rejected, and plainText turns the runs back into text with "\n" breaks.
 */
#include "platform/ui/RichTextMarkup.h"

#include "platform/foundation/LargePages.h"
#include "platform/foundation/Text.h"

#include <cctype>
#include <cstdint>

namespace pf {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The value of attribute `name` inside a tag's attribute text. An unquoted value runs to
// the end of the tag when `toEnd` (anchor addresses may hold blanks), else to a blank.
std::optional<std::string> attribute(std::string_view attrs, std::string_view name, bool toEnd) {
    // Names are matched on a lowered copy, so case does not matter; positions found in low are
    // then used to index attrs, which relies on the copy keeping the same length.
    const std::string low = asciiLower(attrs);
    size_t from = 0;
    while (true) {
        size_t at = low.find(name, from);
        if (at == std::string::npos) return std::nullopt;
        // The search resumes one past each hit, so a rejected match (part of a longer name, or not
        // followed by '=') moves on to the next occurrence.
        from = at + 1;
        // A whole attribute name: not the tail of a longer word.
        if (at > 0 && !isBlank(low[at - 1])) continue;
        size_t p = at + name.size();
        while (p < attrs.size() && isBlank(attrs[p])) ++p;
        if (p >= attrs.size() || attrs[p] != '=') continue;
        ++p;
        while (p < attrs.size() && isBlank(attrs[p])) ++p;
        // A quoted value ends at the matching quote; an unclosed quote takes everything to the end
        // of the attributes, e.g. color='#f00' gives #f00.
        if (p < attrs.size() && (attrs[p] == '\'' || attrs[p] == '"')) {
            const char quote = attrs[p];
            const size_t end = attrs.find(quote, p + 1);
            std::string_view v = attrs.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
            return RichTextMarkup::decodeEntities(v);
        }
        size_t end = p;
        // href is read this way, so <a href=my page> gives "my page"; other unquoted values stop
        // at the first blank.
        if (toEnd) {
            end = attrs.size();
        } else {
            while (end < attrs.size() && !isBlank(attrs[end])) ++end;
        }
        std::string_view v = trim(attrs.substr(p, end - p));
        // Drops the slash of a self-closing tag written without a blank: <img src=a.png/> gives
        // a.png.
        if (!v.empty() && v.back() == '/' && !toEnd) v.remove_suffix(1);
        return RichTextMarkup::decodeEntities(v);
    }
}

} // namespace

std::string RichTextMarkup::decodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const size_t semi = text.find(';', i + 1);
        // With no semicolon, or a name longer than nine characters, this is no entity: the '&' is
        // copied and scanning goes on at the next character.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string name = asciiLower(text.substr(i + 1, semi - i - 1));
        bool known = true;
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name == "nbsp") out += ' ';
        else if (name.size() > 1 && name[0] == '#') {
            // The name was lowered, so &#X4A; and &#x4a; are read alike; &#65; and &#x41; both
            // give 'A'.
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                // cp is checked before each step, so the value fails as soon as an earlier prefix
                // is already past 0x10FFFF, and it cannot wrap uint32_t.
                if (d < 0 || cp > 0x10FFFF) {
                    ok = false;
                    break;
                }
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            // &#0; becomes U+FFFD rather than a NUL byte.
            if (ok) appendUTF8(out, cp == 0 ? 0xFFFD : cp);
            known = ok;
        } else {
            known = false;
        }
        // For an unknown or malformed entity only the '&' is copied here; the rest of it follows
        // as ordinary characters, so it stays as written.
        if (known) {
            i = semi + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::optional<Color> RichTextMarkup::parseColor(std::string_view text) {
    // Accepts an optional '#' and three or six hex digits in any case; anything else gives
    // nullopt, and a font tag then sets no colour.
    text = trim(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 3) return std::nullopt;
    int digits[6] = {};
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = asciiLower(text[i]);
        if (c >= '0' && c <= '9') digits[i] = c - '0';
        else if (c >= 'a' && c <= 'f') digits[i] = c - 'a' + 10;
        else return std::nullopt;
    }
    if (text.size() == 3) {
        // The short form doubles each digit by multiplying by 17: #f80 gives (255, 136, 0).
        return Color::rgb(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    }
    return Color::rgb(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
}

namespace {

// At most how many runs the markup makes: a tag makes one at most and so does the text before
// it, and a line break in the text (one an entity writes too) one more.
size_t runsAtMost(std::string_view markup) {
    size_t marks = 0;
    for (const char c : markup) marks += c == '<' || c == '&' || c == '\n' || c == '\r';
    // E.g. "a<b>c" has one mark, so at most 3 runs.
    return 1 + 2 * marks;
}

} // namespace

std::vector<RichTextRun> RichTextMarkup::parse(std::string_view markup) {
    std::vector<RichTextRun> runs;
    // A long markup's runs get room at once, so they are not moved from block to ever larger
    // block (the pages of it they leave untouched cost nothing); a short one keeps only what it
    // uses.
    constexpr size_t kReservedBytes = 128 * 1024;
    // Only when that bound exceeds 128 KiB of runs is room reserved up front.
    if (const size_t most = runsAtMost(markup); most * sizeof(RichTextRun) > kReservedBytes) reserveLarge(runs, most);
    std::vector<Color> colours;      // font tags that gave a colour
    std::vector<bool> fontHadColour; // one per open font tag
    std::string link;
    int linkIndex = -1;
    int anchors = 0;

    // Each run is stamped with the innermost colour and the open link at the moment it is made.
    auto current = [&] {
        RichTextRun r;
        if (!colours.empty()) r.color = colours.back();
        r.link = link;
        r.linkIndex = linkIndex;
        return r;
    };
    auto addText = [&](std::string_view raw) {
        // Entities are decoded before splitting, so a line break written as an entity also breaks
        // the line.
        std::string decoded = decodeEntities(raw);
        size_t start = 0;
        while (start <= decoded.size()) {
            size_t nl = decoded.find_first_of("\r\n", start);
            std::string piece = decoded.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!piece.empty()) {
                RichTextRun r = current();
                r.text = std::move(piece);
                runs.push_back(std::move(r));
            }
            if (nl == std::string::npos) break;
            // CR followed by LF is one break: "a\r\nb" gives a, a break, b; a lone CR or LF is one
            // break too. A trailing newline leaves an empty tail, which adds no text run.
            if (decoded[nl] == '\r' && nl + 1 < decoded.size() && decoded[nl + 1] == '\n') ++nl;
            RichTextRun br = current();
            br.kind = RichTextRun::Kind::LineBreak;
            runs.push_back(std::move(br));
            start = nl + 1;
        }
    };

    size_t i = 0;
    while (i < markup.size()) {
        const size_t lt = markup.find('<', i);
        if (lt == std::string_view::npos) {
            addText(markup.substr(i));
            break;
        }
        const char next = lt + 1 < markup.size() ? markup[lt + 1] : ' ';
        if (!std::isalpha(static_cast<unsigned char>(next)) && next != '/') {
            // "a < b": not a tag.
            addText(markup.substr(i, lt + 1 - i));
            // Only the '<' is consumed, so a later '<' can still open a tag.
            i = lt + 1;
            continue;
        }
        const size_t gt = markup.find('>', lt + 1);
        if (gt == std::string_view::npos) {
            // With no '>' after it, the rest of the markup is text and parsing stops.
            addText(markup.substr(i));
            break;
        }
        if (lt > i) addText(markup.substr(i, lt - i));
        std::string_view tag = trim(markup.substr(lt + 1, gt - lt - 1));
        i = gt + 1;

        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) tag = trim(tag.substr(1));
        size_t nameEnd = 0;
        while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
        const std::string name = asciiLower(tag.substr(0, nameEnd));
        // The name is the leading letters and digits; the rest is the attribute text, e.g. "font
        // color=red" gives font and " color=red".
        const std::string_view attrs = tag.substr(nameEnd);

        if (name.empty()) {
            // Not a tag at all ("a < b > c"): keep what was written.
            addText(markup.substr(lt, gt - lt + 1));
            continue;
        }
        if (closing) {
            // A </font> pops a colour only if its own opening tag pushed one, so an unparsable
            // colour leaves the outer colour in force; a </font> with none open is ignored.
            if (name == "font" && !fontHadColour.empty()) {
                if (fontHadColour.back() && !colours.empty()) colours.pop_back();
                fontHadColour.pop_back();
            } else if (name == "a") {
                link.clear();
                linkIndex = -1;
            }
            continue;
        }
        if (name == "font") {
            auto value = attribute(attrs, "color", false);
            auto colour = value ? parseColor(*value) : std::nullopt;
            if (colour) colours.push_back(*colour);
            fontHadColour.push_back(colour.has_value());
        } else if (name == "a") {
            link = attribute(attrs, "href", true).value_or("");
            // Indices count <a> tags from 0 in order; a second <a> before a </a> simply replaces
            // the open link.
            linkIndex = anchors++;
        } else if (name == "img") {
            auto src = attribute(attrs, "src", false);
            // An img without a src, or with an empty one, makes no run.
            if (src && !src->empty()) {
                RichTextRun r = current();
                r.kind = RichTextRun::Kind::Image;
                r.imageName = *src;
                runs.push_back(std::move(r));
            }
        } else if (name == "br") {
            RichTextRun r = current();
            r.kind = RichTextRun::Kind::LineBreak;
            runs.push_back(std::move(r));
        }
        // Any other tag is dropped.
    }
    return runs;
}

std::string RichTextMarkup::plainText(const std::vector<RichTextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        // Picture runs add nothing to the plain text.
        if (r.kind == RichTextRun::Kind::Text) out += r.text;
        else if (r.kind == RichTextRun::Kind::LineBreak) out += '\n';
    }
    return out;
}

} // namespace pf
