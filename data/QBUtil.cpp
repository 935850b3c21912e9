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

// A piece of the text on its way to markup: plain text the next passes scan, or markup an
// earlier pass made, which they leave alone.
struct Piece {
    std::string text;
    bool isMarkup = false;
};

// Runs one pass over the plain pieces: every match, left to right, becomes markup. Each piece
// is converted and searched once and cut by the matches' offsets, so a pass takes time in
// proportion to the text, however many matches it holds. A piece without the text every
// match holds (the needle) is not searched.
template <class MakeMarkup>
std::vector<Piece> markPass(std::vector<Piece> pieces, const pf::Regex& pattern, std::string_view needle,
                            MakeMarkup make) {
    std::vector<Piece> out;
    out.reserve(pieces.size());
    for (Piece& piece : pieces) {
        if (piece.isMarkup || piece.text.find(needle) == std::string::npos) {
            out.push_back(std::move(piece));
            continue;
        }
        const std::u16string units = pf::toUTF16(piece.text);
        const std::u16string_view all(units);
        size_t pos = 0;
        for (const pf::RegexMatch& match : pattern.findAll(piece.text)) {
            if (match.range.length == 0) break;
            std::optional<std::string> markup = make(match.text);
            const size_t end = match.range.location + match.range.length;
            if (!markup) {
                // Left as text; the scan goes on after it.
                out.push_back({pf::fromUTF16(all.substr(pos, end - pos)), false});
            } else {
                out.push_back({pf::fromUTF16(all.substr(pos, match.range.location - pos)), false});
                out.push_back({*markup, true});
            }
            pos = end;
        }
        if (pos < all.size()) out.push_back({pf::fromUTF16(all.substr(pos)), false});
    }
    return out;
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

    std::vector<Piece> pieces{{escapeMarkup(text), false}};
    auto asLink = [](const std::string& m) -> std::optional<std::string> { return linkMarkup(m); };
    pieces = markPass(std::move(pieces), pf::Regex::shared(kTopic), "#", asLink);
    pieces = markPass(std::move(pieces), pf::Regex::shared(kMention), "@", asLink);
    if (!pf::Config::text("weibo.shortLinkHost").empty())
        pieces = markPass(std::move(pieces), pf::Regex::shared(shortLink), "://", asLink);
    pieces = markPass(std::move(pieces), pf::Regex::shared(kFace), "[",
                      [&](const std::string& code) -> std::optional<std::string> {
                          auto file = pf::optText(pf::member(table, code));
                          if (!file || file->empty()) return std::nullopt;
                          return "<img src =" + *file + "> ";
                      });

    size_t length = 0;
    for (const Piece& p : pieces) length += p.text.size();
    std::string out;
    out.reserve(length);
    for (const Piece& p : pieces) out += p.text;
    return out;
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
