/*
 * Builds five sample calendar days back from now, each keyed by its yyyy-MM-dd text; for example,
 * i=2 gives date now−172800 and 30 shows.
 */
#include "data/QBStage.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"

QBStageDays QBStage::mockdata() {
    QBStageDays days;
    pf::DateFormatter formatter("yyyy-MM-dd");
    const double now = pf::Environment::current().now();
    for (int i = 0; i < 5; ++i) {
        QBStage stage;
        stage.date = now - 86400.0 * i;
        stage.showcount = 10 * (i + 1);
        days[formatter.format(stage.date)] = stage;
    }
    return days;
}
