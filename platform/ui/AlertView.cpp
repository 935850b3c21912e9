#include "platform/ui/AlertView.h"

#include "platform/ui/ViewDump.h"

namespace pf {

AlertView::AlertView(Token token, std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : SystemDialog(token), m_message(std::move(message)), m_delegate(std::move(delegate)) {
    m_title = std::move(title);
    if (!cancelButtonTitle.empty()) m_cancelIndex = addButtonWithTitle(cancelButtonTitle);
    for (const auto& t : otherButtonTitles) addButtonWithTitle(t);
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<AlertView>(Token{}, std::move(title), std::move(message), std::move(delegate),
                                       cancelButtonTitle, otherButtonTitles);
}

void AlertView::clicked(int index) {
    if (auto d = m_delegate.lock()) d->alertViewClickedButtonAtIndex(*this, index);
}

void AlertView::didDismiss(int index) {
    if (auto d = m_delegate.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

std::string AlertView::dumpAttributes() const {
    return (m_message.empty() ? "" : " message=" + dumpQuoted(m_message)) + SystemDialog::dumpAttributes();
}

} // namespace pf
