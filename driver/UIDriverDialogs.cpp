// The driver's answers to alerts and action sheets.
#include "driver/UIDriver.h"

#include "platform/ui/SystemDialog.h"

namespace tk {

std::vector<std::shared_ptr<pf::SystemDialog>> UIDriver::dialogs() const { return pf::SystemDialog::shownDialogs(); }

bool UIDriver::tapDialogButton(std::string_view title) {
    auto shown = dialogs();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const int index = (*it)->indexOfButton(std::string(title));
        if (index < 0) continue;
        (*it)->userDidTapButtonAtIndex(index);
        advance(0);
        return true;
    }
    return false;
}

bool UIDriver::tapDialogButton(int index) {
    auto shown = dialogs();
    if (shown.empty() || index < 0 || index >= shown.back()->numberOfButtons()) return false;
    shown.back()->userDidTapButtonAtIndex(index);
    advance(0);
    return true;
}

} // namespace tk
