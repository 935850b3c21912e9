/*
 * Keeps a list of the dialogs on screen for each environment. present adds the dialog's shared
 * owner to it, dismiss removes it, and the list's shared pointers keep a shown dialog alive. A
 * button tap runs clicked, then dismiss unless clicked already did so.
 */
#include "platform/ui/SystemDialog.h"

#include "platform/foundation/Environment.h"

#include <algorithm>

namespace pf {

namespace {

// The dialogs on screen in the current environment; holding them keeps them alive.
struct ShownDialogs {
    static std::shared_ptr<ShownDialogs> create() { return std::make_shared<ShownDialogs>(); }
    std::vector<std::shared_ptr<SystemDialog>> dialogs;
};

ShownDialogs& shown() { return *Environment::current().service<ShownDialogs>(); }

} // namespace

SystemDialog::~SystemDialog() = default;

std::vector<std::shared_ptr<SystemDialog>> SystemDialog::shownDialogs() { return shown().dialogs; }

std::string SystemDialog::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return m_buttons[static_cast<size_t>(index)];
}

int SystemDialog::indexOfButton(const std::string& title) const {
    auto it = std::find(m_buttons.begin(), m_buttons.end(), title);
    return it == m_buttons.end() ? -1 : static_cast<int>(it - m_buttons.begin());
}

int SystemDialog::addButtonWithTitle(std::string title) {
    m_buttons.push_back(std::move(title));
    return numberOfButtons() - 1;
}

void SystemDialog::present() {
    if (m_visible) return;
    // A dialog not owned by a shared_ptr cannot be held in the list, so it is not shown.
    auto self = sharedSelf<SystemDialog>();
    if (!self) return;
    m_visible = true;
    shown().dialogs.push_back(self);
}

void SystemDialog::dismiss(int index) {
    // Holds the dialog while it leaves the list, so it survives until didDismiss returns.
    auto self = sharedSelf<SystemDialog>();
    m_visible = false;
    auto& list = shown().dialogs;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    didDismiss(index);
}

void SystemDialog::userDidTapButtonAtIndex(int index) {
    if (!m_visible || index < 0 || index >= numberOfButtons()) return;
    // Keeps the dialog alive through clicked, which may drop the list's reference.
    auto self = sharedSelf<SystemDialog>();
    clicked(index);
    // clicked may have dismissed the dialog already; checking again keeps didDismiss from being
    // reported twice.
    if (m_visible) dismiss(index);
}

void SystemDialog::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!m_visible) return;
    dismiss(index);
}

std::string SystemDialog::dumpAttributes() const {
    std::string out = " buttons=[";
    // Buttons "OK" and "Cancel" with cancel index 1 give " buttons=[OK|Cancel] cancel=1".
    for (size_t i = 0; i < m_buttons.size(); ++i) out += (i ? "|" : "") + m_buttons[i];
    out += "]";
    if (m_cancelIndex >= 0) out += " cancel=" + std::to_string(m_cancelIndex);
    return out;
}

} // namespace pf
