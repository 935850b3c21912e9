/*
 * Pins where NSDateTime::prettyDateWithReference switches format. In UTC+8, with the virtual clock
 * at a fixed instant, dates less than 331 days away in either direction show month, day and time.
 * Dates 331 days or more away show year, month and day.
 */
#include "data/NSDateTime.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace ns_date_time_test {

TEST(NSDateTimeTest, PrettyDateSwitchesToTheYearAt331Days) {
    tk::TestEnvironment env;
    pf::TimeZone::setDefault("GMT+08:00");
    const double now = pf::Calendar::date({2026, 12, 14, 15, 30, 0, 0});
    static_cast<pf::VirtualClock&>(env.env().clock()).set(now);
    const double day = 86400;
    struct Case {
        double reference;
        const char* text;
    };
    // The reference is day 348 of 2026, so 330 days back is January 18 and 331 days back is
    // January 17. Ahead, 330 and 331 days are 2027-11-09 and 2027-11-10. One second beyond 331
    // days still shows the year.
    const Case cases[] = {
        {now - 330 * day, "01-18 03:30"}, {now - 331 * day - 1, "2026-01-17"}, {now - 331 * day, "2026-01-17"},
        {now + 330 * day, "11-09 03:30"}, {now + 331 * day, "2027-11-10"},     {now, "12-14 03:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NSDateTime::prettyDateWithReference(c.reference), c.text);
        // The one-argument form measures against the virtual clock, which is set to now. Passing
        // now explicitly must give the same text.
        EXPECT_EQ(NSDateTime::prettyDateWithReference(now, c.reference), c.text);
    }
}

} // namespace ns_date_time_test
