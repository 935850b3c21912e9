#pragma once
// The action sheet: a title and buttons in the platform's order, the destructive button
// first (index 0), then the other buttons, the cancel button last. It is shown from a view,
// a tab bar, a toolbar or a rectangle; where it was shown from is recorded.
#include "platform/ui/SystemDialog.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& actionSheet, int buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& actionSheet, int buttonIndex) {}
};

class ActionSheet : public SystemDialog {
public:
    ActionSheet(Token token, std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                const std::vector<std::string>& otherButtonTitles);
    // The platform's "init with title, delegate, cancel, destructive and other buttons";
    // empty titles mean no such button.
    static std::shared_ptr<ActionSheet> create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});

    int destructiveButtonIndex() const { return m_destructiveIndex; }
    std::weak_ptr<ActionSheetDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { m_delegate = std::move(d); }

    void showInView(View& view);
    void showFromTabBar(View& tabBar);
    void showFromToolbar(View& toolbar);
    void showFromRect(const Rect& rect, View& view, bool animated);
    // The view it was shown from (while that view lives) and the rectangle, in that view.
    std::shared_ptr<View> shownFromView() const { return m_fromView.lock(); }
    Rect shownFromRect() const { return m_fromRect; }

protected:
    void clicked(int index) override;
    void didDismiss(int index) override;

private:
    void showFrom(View& view, const Rect& rect);

    int m_destructiveIndex = -1;
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    std::weak_ptr<View> m_fromView;
    Rect m_fromRect;
};

using ActionSheetPtr = std::shared_ptr<ActionSheet>;

} // namespace pf
