#include "platform/ui/ActionSheet.h"

namespace pf {

ActionSheet::ActionSheet(Token token, std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : SystemDialog(token), m_delegate(std::move(delegate)) {
    m_title = std::move(title);
    if (!destructiveButtonTitle.empty()) m_destructiveIndex = addButtonWithTitle(destructiveButtonTitle);
    for (const auto& t : otherButtonTitles) addButtonWithTitle(t);
    if (!cancelButtonTitle.empty()) m_cancelIndex = addButtonWithTitle(cancelButtonTitle);
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<ActionSheet>(Token{}, std::move(title), std::move(delegate), cancelButtonTitle,
                                         destructiveButtonTitle, otherButtonTitles);
}

void ActionSheet::showFrom(View& view, const Rect& rect) {
    m_fromView = view.sharedSelf<View>();
    m_fromRect = rect;
    present();
}

void ActionSheet::showInView(View& view) { showFrom(view, view.bounds()); }
void ActionSheet::showFromTabBar(View& tabBar) { showFrom(tabBar, tabBar.bounds()); }
void ActionSheet::showFromToolbar(View& toolbar) { showFrom(toolbar, toolbar.bounds()); }
void ActionSheet::showFromRect(const Rect& rect, View& view, bool animated) { showFrom(view, rect); }

void ActionSheet::clicked(int index) {
    if (auto d = m_delegate.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}

void ActionSheet::didDismiss(int index) {
    if (auto d = m_delegate.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

} // namespace pf
