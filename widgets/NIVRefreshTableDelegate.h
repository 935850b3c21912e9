#pragma once
// What the pull-to-refresh views ask and tell the list's owner. The first two are required;
// the others are optional: the tag form of the trigger does nothing unless overridden, and
// an owner that has no last-update date answers nullopt, which empties the time line.
#include <optional>

namespace pf {
class View;
}

class NIVRefreshTableDelegate {
public:
    virtual ~NIVRefreshTableDelegate() = default;

    // Reload now (the views pass 0).
    virtual void nivRefreshTableDidTriggerRefresh(int direction) = 0;
    // Whether a load is running; `view` is the asking header or footer.
    virtual bool nivRefreshTableDataSourceIsLoading(pf::View& view) = 0;
    // Sent after the plain trigger with the scroll view's tag.
    virtual void nivRefreshTableDidTriggerRefreshTag(int direction, int tag) {}
    // The time of the last load (seconds since 1970), or nullopt when not answered.
    virtual std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) { return std::nullopt; }
};

// The arrow turn and the inset changes of both pull-to-refresh views.
namespace niv_refresh {
inline constexpr double kArrowTurnDuration = 0.18;
inline constexpr double kOpenDuration = 0.2;
inline constexpr double kCloseDuration = 0.3;
} // namespace niv_refresh
