#pragma once
// What the conversation settings tell the conversation they were opened from.
class WDOtherSixinViewController;

class WDOtherSixinViewControllerDelegate {
public:
    virtual ~WDOtherSixinViewControllerDelegate() = default;
    // The history of the conversation was deleted.
    virtual void WDOtherSixinViewControllerIsDelete(WDOtherSixinViewController*, bool) {}
    // The partner was put on the black list.
    virtual void WDOtherSixinViewControllerIsJoinBlackList(WDOtherSixinViewController*, bool) {}
};
