/*
 * Holds small phone_weibo helpers. Each one builds a single screen or prompt and hands it to the
 * key window, the presenting controller or its navigation stack, and none keeps state between
 * calls.
 */
#include "microblog/PhoneWeiboActions.h"

#include "account/QBSinaWeiboManager.h"
#include "media/QBAlertImageView.h"
#include "microblog/QBCommentViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/BookShopController.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"

namespace phone_weibo {

void openPictureViewer(const std::shared_ptr<QBWebViewWithImage>& view, const std::string& url) {
    auto viewer = QBAlertImageView::initWithTappedPicture(view, url);
    if (auto window = pf::Application::shared().keyWindow()) window->addSubview(viewer);
}

void presentWebLink(pf::ViewController& from, const std::string& url) {
    if (!url.starts_with("http://")) return;
    auto browser = BookShopController::initWithNibName(BookShopController::kLayoutName);
    browser->setBaseUrl(url);
    from.presentViewController(browser, true);
}

void pushCommentComposer(pf::ViewController& from, int64_t weiboID) {
    auto composer = QBCommentViewController::initWithNibName();
    composer->setWeiboID(weiboID);
    // Without a navigation controller the composer is built and then dropped.
    if (auto nav = from.navigationController()) nav->pushViewController(composer, true);
}

void askToLogIn(const std::string& text, const std::string& yes, const std::string& no) {
    auto alert = QZAlertView::initWithText(text, yes, no);
    // Only the left block is set here. It starts the microblog login through the shared manager.
    alert->setLeftBlock([] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); });
    alert->show();
}

} // namespace phone_weibo
