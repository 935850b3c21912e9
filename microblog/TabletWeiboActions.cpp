/*
 * Helpers the tablet microblog pages use to put things on a host controller's view. They fade a
 * view in at the front, open a tapped picture, present an http link in a browser controller, and
 * show a comment composer with keyboard focus. They also show login and notice alerts. Every
 * helper that takes a host does nothing when that host is null.
 */
#include "microblog/TabletWeiboActions.h"

#include "account/QBSinaWeiboManager.h"
#include "media/QBAlertImageView.h"
#include "microblog/WeiboComposer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/BookShopController.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBWebViewWithImage.h"

#include <optional>

namespace tablet_weibo {

void fadeIn(const std::shared_ptr<pf::View>& view) {
    pf::View::animate(kFadeDuration, [view] { view->setAlpha(1.0); });
}

void showOnHost(const std::shared_ptr<pf::ViewController>& host, const std::shared_ptr<pf::View>& view) {
    if (!host || !view) return;
    auto hostView = host->view();
    // The view is added only when it is not already a child. It is brought to the front in either
    // case, so repeated shows reuse the same view.
    if (view->superview() != hostView.get()) hostView->addSubview(view);
    hostView->bringSubviewToFront(view.get());
    fadeIn(view);
}

void openPictureViewer(const std::shared_ptr<pf::ViewController>& host, const std::shared_ptr<QBWebViewWithImage>& view,
                       const std::string& url) {
    if (host) host->view()->addSubview(QBAlertImageView::initWithTappedPicture(view, url));
}

void presentWebLink(const std::shared_ptr<pf::ViewController>& host, const std::string& url) {
    if (!host || !url.starts_with("http://")) return;
    auto browser = BookShopController::initWithNibName(BookShopController::kLayoutName);
    browser->setBaseUrl(url);
    host->presentViewController(browser, true);
}

void showCommentComposer(const std::shared_ptr<pf::ViewController>& host,
                         const std::shared_ptr<WeiboComposer>& composer, int64_t weiboID) {
    if (!host || !composer) return;
    auto hostView = host->view();
    hostView->addSubview(composer->view());
    hostView->bringSubviewToFront(composer->view().get());
    // The status id is set on every show, because one composer serves every status.
    composer->setWeiboID(weiboID);
    composer->myTextView()->becomeFirstResponder();
    fadeIn(composer->view());
}

void askToLogIn(const std::string& text) {
    auto alert = QBAlertView::initWithText(text, "马上绑定", std::string("暂不绑定"));
    // The left button starts the microblog login.
    alert->setLeftBlock([] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); });
    alert->show();
}

void notify(const std::string& text, const std::string& button) {
    // No second button is passed, so the alert shows one.
    QBAlertView::initWithText(text, button, std::nullopt)->show();
}

} // namespace tablet_weibo
