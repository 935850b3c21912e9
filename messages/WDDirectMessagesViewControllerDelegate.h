#pragma once
// What a tablet panel that lays a conversation into itself is told by it.
class WDDirectMessagesViewController;

class WDDirectMessagesViewControllerDelegate {
public:
    virtual ~WDDirectMessagesViewControllerDelegate() = default;
    // The conversation is closing itself (its close button, or the partner was blacklisted).
    virtual void directMessagesViewControllerClose(WDDirectMessagesViewController&) {}
    // Declared for owners; the conversation never sends it.
    virtual void directMessagesViewControllerCloseisjoinblack(WDDirectMessagesViewController&, bool) {}
};
