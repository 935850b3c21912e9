/*
 * Resolves time-zone ids through ICU. The default is the id set in the current environment, or
 * else the host's zone, read from ICU once per process. isKnown tests an id by asking ICU to
 * canonicalize it. Offsets are forwarded to Calendar. setDefault needs a current environment;
 * defaultZone also works without one and then gives the host zone.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"

#include <unicode/ucal.h>

namespace pf {

namespace {

// The default zone an environment was told to use.
struct DefaultZoneSetting {
    std::string id;
    static std::shared_ptr<DefaultZoneSetting> create() { return std::make_shared<DefaultZoneSetting>(); }
};

std::string detectHostZone() {
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getDefaultTimeZone(buffer, 128, &status);
    // A failure, an empty result or an id longer than the 128-unit buffer gives "UTC".
    if (U_FAILURE(status) || length <= 0 || length > 128) return "UTC";
    return fromUTF16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length)));
}

// ICU fixes its default zone when first asked and nothing here sets it: asked once.
const std::string& hostZone() {
    static const std::string zone = detectHostZone();
    return zone;
}

} // namespace

void TimeZone::setDefault(const std::string& id) { Environment::current().service<DefaultZoneSetting>()->id = id; }

std::string TimeZone::defaultZone() {
    if (Environment::exists()) {
        const std::string& id = Environment::current().service<DefaultZoneSetting>()->id;
        // An empty id, whether before any setDefault or after setDefault(""), falls through to the
        // host zone.
        if (!id.empty()) return id;
    }
    return hostZone();
}

bool TimeZone::isKnown(const std::string& id) {
    std::u16string u = toUTF16(id);
    UChar canonical[128];
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), canonical,
                                128, &isSystem, &status);
    // Only the status is checked; isSystem is ignored, so custom ids that ICU accepts, such as
    // "GMT+08:00", count as known.
    return U_SUCCESS(status);
}

int TimeZone::secondsFromGMT(double secondsSince1970, const std::string& zone) {
    return Calendar::secondsFromGMT(secondsSince1970, zone);
}

} // namespace pf
