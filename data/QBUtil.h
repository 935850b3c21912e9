#pragma once
// Small stateless helpers every screen shares: colours, date, duration and size texts, the
// rich-text markup of microblog-style text, cellular detection, picture scaling, unique
// file names. Dates are seconds since 1970; local means the default time zone.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class RichTextLabel;
} // namespace pf

class QBUtil {
public:
    // Colours from 0-255 components (alpha 0-1; 1 when not given).
    static pf::Color colorWithRed(double red, double green, double blue, double alpha);
    static pf::Color colorWithRed(double red, double green, double blue);

    // "%02d:%02d:%02d" of whole hours, minutes and seconds (each cut).
    static std::string getTimeString(double seconds);
    // Local "yyyy/MM/dd HH:mm" with the year, "HH:mm" without.
    static std::string formatDate(double date, bool withYear);
    // "今天HH:mm" on the current local day, "昨天HH:mm" on the local day before, else
    // "yyyy/MM/dd HH:mm".
    static std::string compareDate(double date);
    // A list row's time: "HH:mm" on the current local day, else "MM-dd".
    static std::string rowTimeText(double date);

    // 1000-based size texts: "大于1TB", "%@GB", "%@MB", "%@kb", "%lldb" (one place, cut).
    static std::string calculateSize(int64_t bytes);
    // The image download cache on disk plus the entries directly in the temporary
    // directory: "大于1TB", "%@ G", "%@ M", "%@ K", "%lld B" (three places, cut; the
    // settings pages show whole units, 0 places).
    static std::string getSystemImageCacheSize(int places = 3);
    // value rounded down to `afterPoint` places, as a plain decimal text without trailing
    // zeros (2.0 gives "2").
    static std::string notRounding(double value, int afterPoint);

    // The rich-text markup of a status or comment text: topics, mentions and the microblog
    // service's short links become links in #3498b1, known face codes become picture tags.
    // The text is escaped first ("<", ">", "&" and quotes as entities), link addresses are
    // quoted, and a pass never looks inside the links of an earlier pass.
    static std::string markupForText(std::string_view text);
    // A new rich-text label at the frame's origin and width holding that markup, system font
    // 16, line spacing 6, no delegate; its height fits the text.
    static std::shared_ptr<pf::RichTextLabel> parseText(std::string_view text, const pf::Rect& frame);
    // The markup with a given face table (face code to picture file name).
    static std::string markupForText(std::string_view text, const pf::Value& faceTable);
    // The face table "sinaweiboface.plist" of the bundle (an empty object when missing).
    static const pf::Value& faceTable();

    // A new picture of exactly the target size at scale 1: the source scaled by the larger
    // of the two ratios and cropped around the centre; a source of that size is copied.
    // Null, with the log line "could not scale image", when it cannot be drawn.
    static std::shared_ptr<pf::Image>
    imageByScalingAndCroppingForSize(pf::Size targetSize, const std::shared_ptr<const pf::Image>& sourceImage);

    // A new UUID as 32 lower-case hex digits.
    static std::string get_uuid();
    // Now in local time as "yyyy-MM-dd HH:mm:ss".
    static std::string getLocalNowDateString();
    // Now shifted by the local zone's offset from GMT.
    static double getLocalNowDate();
    // The network-availability monitor reports the cellular network.
    static bool isWorkWith3G();
};
