#include "data/QBUtil.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Uuid.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/RichTextLabel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

double now() { return pf::Environment::current().now(); }

std::string format(double date, const char* pattern) { return pf::DateFormatter::shared(pattern).format(date); }
constexpr const char* kDayPattern = "yyyy-MM-dd";

// One size text: the thresholds are shared, the unit texts and places differ.
struct SizeUnits {
    const char* giga;
    const char* mega;
    const char* kilo;
    const char* bytes; // printf form of the plain byte count
    int places;
};

std::string sizeText(int64_t n, const SizeUnits& units) {
    auto with = [&](double quotient, const char* unit) { return QBUtil::notRounding(quotient, units.places) + unit; };
    if (n > 1000000000000LL) return "大于1TB";
    if (n > 1000000000LL) return with(double(n) / 1e9, units.giga);
    if (n > 1000000LL) return with(double(n) / 1e6, units.mega);
    if (n > 1000LL) return with(double(n) / 1e3, units.kilo);
    char buf[48];
    std::snprintf(buf, sizeof buf, units.bytes, static_cast<long long>(n));
    return buf;
}

// Adds one to the last digit of a decimal digit string, carrying left.
void incrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Text from other users on its way into markup: the markup characters as entities. Named
// entities only: a numeric one would bring a "#" into the topic pass.
std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// The text on its way to markup: the spans of it that earlier passes made markup, which the
// next passes leave alone, and the plain text between them, which they scan.
struct MarkedText {
    std::string text;
    std::vector<std::pair<size_t, size_t>> markup; // begin and end of each span, in order
};

size_t occurrences(std::string_view text, std::string_view needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// Runs one pass over the plain text: every match, left to right, becomes markup. Each plain
// stretch is converted and searched once, its matches taken as they are found, and the text is
// written once into room made for it, so a pass takes time in proportion to the text however
// many matches it holds. A stretch without the text every match holds (the needle) is not
// searched, and a pass that finds no needle leaves the text as it is. `room` is about what a
// match's markup adds to the matched text, for the room made.
template <class MakeMarkup>
void markPass(MarkedText& marked, const pf::Regex& pattern, std::string_view needle, size_t room, MakeMarkup make) {
    const std::string_view text = marked.text;
    auto eachPlain = [&](auto&& plain, auto&& span) {
        size_t from = 0;
        for (const auto& [begin, end] : marked.markup) {
            plain(text.substr(from, begin - from));
            span(begin, end);
            from = end;
        }
        plain(text.substr(from));
    };
    size_t needles = 0;
    size_t searched = 0;
    eachPlain(
        [&](std::string_view plain) {
            if (const size_t n = occurrences(plain, needle)) {
                needles += n;
                searched += plain.size();
            }
        },
        [](size_t, size_t) {});
    if (needles == 0) return;

    MarkedText out;
    // Matched text may come twice, and a bad byte of it comes back as three.
    out.text.reserve(text.size() + 2 * searched + needles * room);
    out.markup.reserve(marked.markup.size() + needles);
    auto plain = [&](std::string_view piece) {
        if (piece.find(needle) == std::string_view::npos) {
            out.text += piece;
            return;
        }
        const std::u16string units = pf::toUTF16(piece);
        const std::u16string_view all(units);
        size_t pos = 0;
        pattern.forEachMatch(all, [&](const pf::RegexMatch& match) {
            if (match.range.length == 0) return false;
            std::optional<std::string> markup = make(match.text);
            const size_t end = match.range.location + match.range.length;
            if (!markup) {
                // Left as text; the scan goes on after it.
                out.text += pf::fromUTF16(all.substr(pos, end - pos));
            } else {
                out.text += pf::fromUTF16(all.substr(pos, match.range.location - pos));
                out.markup.emplace_back(out.text.size(), out.text.size() + markup->size());
                out.text += *markup;
            }
            pos = end;
            return true;
        });
        if (pos < all.size()) out.text += pf::fromUTF16(all.substr(pos));
    };
    eachPlain(plain, [&](size_t begin, size_t end) {
        out.markup.emplace_back(out.text.size(), out.text.size() + (end - begin));
        out.text += text.substr(begin, end - begin);
    });
    marked = std::move(out);
}

std::string regexEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              static_cast<unsigned char>(c) >= 0x80)) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

std::string linkMarkup(const std::string& matched) {
    return "<font color='#3498b1'><a href=\"" + matched + "\">" + matched + "</a></font>";
}

std::string faceMarkup(const std::string& file) { return "<img src =" + file + "> "; }

} // namespace

pf::Color QBUtil::colorWithRed(double red, double green, double blue, double alpha) {
    return pf::Color::rgb(red, green, blue, alpha);
}

pf::Color QBUtil::colorWithRed(double red, double green, double blue) { return colorWithRed(red, green, blue, 1.0); }

std::string QBUtil::getTimeString(double seconds) {
    // Cut to whole seconds; values no duration has are read as 0.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) seconds = 0;
    long long total = static_cast<long long>(seconds);
    long long hours = total / 3600;
    long long minutes = (total - hours * 3600) / 60;
    long long secs = total - hours * 3600 - minutes * 60;
    char buf[80];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return buf;
}

std::string QBUtil::formatDate(double date, bool withYear) {
    return format(date, withYear ? "yyyy/MM/dd HH:mm" : "HH:mm");
}

std::string QBUtil::compareDate(double date) {
    // Day texts from the shared formatter: a calendar opened per row costs more than the row.
    const double current = now();
    const std::string day = format(date, kDayPattern);
    if (day == format(current, kDayPattern)) return "今天" + formatDate(date, false);
    if (day == format(pf::Calendar::addDays(current, -1), kDayPattern)) return "昨天" + formatDate(date, false);
    return formatDate(date, true);
}

std::string QBUtil::rowTimeText(double date) {
    return format(date, format(date, kDayPattern) == format(now(), kDayPattern) ? "HH:mm" : "MM-dd");
}

std::string QBUtil::calculateSize(int64_t bytes) { return sizeText(bytes, {"GB", "MB", "kb", "%lldb", 1}); }

std::string QBUtil::getSystemImageCacheSize(int places) {
    uint64_t total = 0;
    if (auto cache = pf::ImageDownloadCache::current()) total += cache->diskSize();
    for (const pf::DirectoryEntry& entry : pf::Files::directoryEntrySizes(pf::Paths::tmp())) total += entry.size;
    int64_t n = total > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(total);
    return sizeText(n, {" G", " M", " K", "%lld B", places});
}

std::string QBUtil::notRounding(double value, int afterPoint) {
    if (!std::isfinite(value)) return "0";
    const size_t places = size_t(std::clamp(afterPoint, 0, 40));
    // The shortest decimal text that reads back as the value, so 0.29 is cut as 0.29 and
    // not as the binary 0.28999...
    char buf[512];
    auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (written.ec != std::errc()) return "0";
    std::string s(buf, written.ptr);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    bool dropped = fraction.size() > places && fraction.find_first_not_of('0', places) != std::string::npos;
    if (fraction.size() > places) fraction.resize(places);
    fraction.append(places - fraction.size(), '0');
    std::string digits = whole + fraction;
    // Rounding down goes away from zero for a negative value.
    if (negative && dropped) incrementDigits(digits);
    whole = digits.substr(0, digits.size() - places);
    fraction = digits.substr(digits.size() - places);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string out = whole;
    if (!fraction.empty()) out += "." + fraction;
    if (negative && out.find_first_not_of("0.") != std::string::npos) out = "-" + out;
    return out;
}

std::shared_ptr<pf::RichTextLabel> QBUtil::parseText(std::string_view text, const pf::Rect& frame) {
    auto label = pf::RichTextLabel::create(frame);
    label->setLineSpacing(6);
    label->setFont(pf::Font::systemFont(16));
    label->setText(markupForText(text));
    label->setFrame({frame.origin, {frame.width(), label->optimumSize().height}});
    return label;
}

std::string QBUtil::markupForText(std::string_view text) { return markupForText(text, faceTable()); }

std::string QBUtil::markupForText(std::string_view text, const pf::Value& table) {
    static const char* kTopic = "(#[^#]+#)";
    static const char* kMention = "(@[\\u4E00-\\u9FA5a-zA-Z0-9_\\-]{2,30})";
    static const char* kFace = "\\[[a-zA-Z0-9\\u4E00-\\u9FA5]+\\]";
    const std::string shortLink = "(?i:https?)://" + regexEscape(pf::Config::text("weibo.shortLinkHost")) +
                                  "/[^\\u0020\\.,'\"<>\\?:;\\|\\{\\}\\+=_\\-\\*&\\^%\\$@!#\\[\\]\\(\\)"
                                  "。，（）【】？‘’“”：；…￥！\\u4E00-\\u9FA5]+";

    MarkedText marked{escapeMarkup(text), {}};
    auto asLink = [](const std::string& m) -> std::optional<std::string> { return linkMarkup(m); };
    const size_t linkRoom = linkMarkup("").size();
    markPass(marked, pf::Regex::shared(kTopic), "#", linkRoom, asLink);
    markPass(marked, pf::Regex::shared(kMention), "@", linkRoom, asLink);
    if (!pf::Config::text("weibo.shortLinkHost").empty())
        markPass(marked, pf::Regex::shared(shortLink), "://", linkRoom, asLink);
    // A face's picture file is named about as long as its code.
    markPass(marked, pf::Regex::shared(kFace), "[", faceMarkup("").size(),
             [&](const std::string& code) -> std::optional<std::string> {
                 auto file = pf::optText(pf::member(table, code));
                 if (!file || file->empty()) return std::nullopt;
                 return faceMarkup(*file);
             });
    return std::move(marked.text);
}

const pf::Value& QBUtil::faceTable() {
    auto table = pf::Environment::current().shared<pf::Value>("QBUtil.faceTable", [] {
        auto path = pf::Bundle::pathForResource("sinaweiboface", "plist");
        std::optional<pf::Value> read = path ? pf::Plist::readFile(*path) : std::nullopt;
        return std::make_shared<pf::Value>(read && read->is_object() ? *read : pf::Value::object());
    });
    return *table;
}

std::shared_ptr<pf::Image>
QBUtil::imageByScalingAndCroppingForSize(pf::Size targetSize, const std::shared_ptr<const pf::Image>& sourceImage) {
    const bool drawable = sourceImage && !sourceImage->isEmpty() && targetSize.width >= 1 && targetSize.height >= 1 &&
                          targetSize.width <= pf::Image::kMaxSide && targetSize.height <= pf::Image::kMaxSide;
    std::shared_ptr<pf::Image> scaled = drawable ? sourceImage->scaledAndCroppedTo(targetSize, 1) : nullptr;
    if (!scaled) pf::devLog("could not scale image");
    return scaled;
}

std::string QBUtil::get_uuid() { return pf::uuidHex(); }

std::string QBUtil::getLocalNowDateString() { return format(now(), "yyyy-MM-dd HH:mm:ss"); }

double QBUtil::getLocalNowDate() {
    const double current = now();
    return current + pf::TimeZone::secondsFromGMT(current);
}

bool QBUtil::isWorkWith3G() { return pf::Reachability::shared().isCellular(); }
