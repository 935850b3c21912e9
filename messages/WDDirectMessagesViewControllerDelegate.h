#pragma once
// What a tablet panel that lays a conversation into itself is told by it.
class WDDirectMessagesViewController;

class WDDirectMessagesViewControllerDelegate {
public:
    virtual ~WDDirectMessagesViewControllerDelegate() = default;
    // The conversation closed itself.
    virtual void directMessagesViewControllerClose(WDDirectMessagesViewController&) {}
};
