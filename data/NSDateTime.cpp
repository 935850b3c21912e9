#include "data/NSDateTime.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"

#include <cmath>

std::string NSDateTime::prettyDateWithReference(double date, double reference) {
    const double days = std::trunc(std::fabs(date - reference) / 86400.0);
    const char* pattern = days >= 331 ? "yyyy-MM-dd" : "MM-dd hh:mm";
    return pf::DateFormatter(pattern).format(reference);
}

std::string NSDateTime::prettyDateWithReference(double reference) {
    return prettyDateWithReference(pf::Environment::current().now(), reference);
}
