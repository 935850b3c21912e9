#include "messages/WDDirectMessagesViewController.h"

#include "platform/ui/Label.h"

std::shared_ptr<WDDirectMessagesViewController> WDDirectMessagesViewController::create() {
    return std::make_shared<WDDirectMessagesViewController>(Token{});
}

void WDDirectMessagesViewController::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    if (!m_user.singername.empty()) bar()->titleLabel()->setText(m_user.singername);
}
