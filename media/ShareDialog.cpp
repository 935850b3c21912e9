#include "media/ShareDialog.h"

#include "widgets/QBAlertView.h"
#include "widgets/QZAlertView.h"

void showShareDialog(bool tablet, const std::string& text, const std::string& left,
                     const std::optional<std::string>& right, std::function<void()> leftBlock) {
    if (tablet) {
        auto alert = QBAlertView::initWithText(text, left, right);
        if (leftBlock) alert->setLeftBlock(std::move(leftBlock));
        alert->show();
    } else {
        auto alert = QZAlertView::initWithText(text, left, right);
        if (leftBlock) alert->setLeftBlock(std::move(leftBlock));
        alert->show();
    }
}
