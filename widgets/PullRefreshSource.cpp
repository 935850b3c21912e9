#include "widgets/PullRefreshSource.h"

#include "platform/foundation/Environment.h"

std::optional<double> PullRefreshDate::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}
