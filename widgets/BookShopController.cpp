/*
 * Builds the in-app browser's view in code and makes this controller the target of its controls
 * and the delegate of its web view and action sheet. After viewDidLoad loads baseUrl, each
 * navigation the web view accepts writes its address into the field. A load start spins the
 * indicator, and a finish stops it and shows the page's title. The sheet's first button hands the
 * current page to the system browser, and closing dismisses the controller before posting
 * kDidDismissedNotification.
 */
#include "widgets/BookShopController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"

#include <cctype>

namespace {

// The open item is the sheet's only other button, and actionSheetClickedButtonAtIndex acts on
// index 0 only.
constexpr const char* kOpenInSafari = "在Safari中打开";
constexpr const char* kCancel = "取消";
// The layout's own button captions.
constexpr const char* kCloseTitle = "关闭";
constexpr const char* kMoreTitle = "更多";

// The web view fills what the three rows leave: on a 480-high view it starts at 64 + 36 = 100 and
// is 480 − 100 − 44 = 336 high.
constexpr double kBarHeight = 64;
constexpr double kFieldHeight = 36;
constexpr double kToolbarHeight = 44;

// rfind from position 0 can only match at 0, so this is a prefix test; an empty prefix always
// matches.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// What the system browser is handed: web pages only.
bool isWebPage(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    return scheme == "http" || scheme == "https";
}

} // namespace

std::shared_ptr<BookShopController> BookShopController::create() { return initWithNibName(kLayoutName); }

std::shared_ptr<BookShopController> BookShopController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<BookShopController>(nibName);
}

// Frames come from the root's bounds at build time. The autoresizing masks then keep the bars
// full-width, the toolbar at the bottom, the right-hand controls at the right and the web view
// stretched both ways.
void BookShopController::buildLayout() {
    auto root = view();
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    root->setBackgroundColor(pf::Color::whiteColor());
    auto self = sharedSelf<BookShopController>();

    auto bar = pf::View::create({0, 0, w, kBarHeight});
    bar->setName("topBar");
    bar->setBackgroundColor(pf::Color::rgb(245, 245, 245));
    bar->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    root->addSubview(bar);

    m_closeButton = pf::Button::create(pf::ButtonType::Custom, {8, 24, 50, 32});
    m_closeButton->setName("closeButton");
    m_closeButton->setTitle(kCloseTitle);
    m_closeButton->setTitleColor(pf::Color::rgb(41, 41, 41));
    m_closeButton->addTarget(self, &BookShopController::closeView, pf::ControlEvent::TouchUpInside);
    bar->addSubview(m_closeButton);

    // The title spans between 66-point margins: w = 320 gives a 188-wide label from x = 66.
    m_pageTitleLabel = pf::Label::create({66, 24, w - 132, 32});
    m_pageTitleLabel->setName("pageTitleLabel");
    m_pageTitleLabel->setTextAlignment(pf::TextAlignment::Center);
    m_pageTitleLabel->setFont(pf::Font::boldSystemFont(16));
    m_pageTitleLabel->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    bar->addSubview(m_pageTitleLabel);

    m_activityIndicatorView = pf::ActivityIndicatorView::create();
    m_activityIndicatorView->setName("activityIndicatorView");
    m_activityIndicatorView->setFrame({w - 38, 30, 20, 20});
    m_activityIndicatorView->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin);
    bar->addSubview(m_activityIndicatorView);

    // The field sits 4 points below the bar and is 8 shorter than its 36-point row, so it has 4
    // points clear above and below.
    m_textField = pf::TextField::create({8, kBarHeight + 4, w - 16, kFieldHeight - 8});
    m_textField->setName("textField");
    m_textField->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    m_textField->setKeyboardType(pf::KeyboardType::URL);
    m_textField->setReturnKeyType(pf::ReturnKeyType::Go);
    m_textField->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    m_textField->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    // The return key goes to the typed address.
    m_textField->addTarget(self, &BookShopController::loadWebPage, pf::ControlEvent::EditingDidEndOnExit);
    root->addSubview(m_textField);

    const double top = kBarHeight + kFieldHeight;
    m_webView = pf::WebView::create({0, top, w, h - top - kToolbarHeight});
    m_webView->setName("webView");
    m_webView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    m_webView->setDelegate(std::weak_ptr<pf::WebViewDelegate>(self));
    root->addSubview(m_webView);

    auto toolbar = pf::View::create({0, h - kToolbarHeight, w, kToolbarHeight});
    toolbar->setName("toolbar");
    toolbar->setBackgroundColor(pf::Color::rgb(245, 245, 245));
    toolbar->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
    root->addSubview(toolbar);

    m_actionButton = pf::Button::create(pf::ButtonType::Custom, {w - 58, 6, 50, 32});
    m_actionButton->setName("actionButton");
    m_actionButton->setTitle(kMoreTitle);
    m_actionButton->setTitleColor(pf::Color::rgb(41, 41, 41));
    m_actionButton->setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin);
    m_actionButton->addTarget(self, &BookShopController::actionSheet, pf::ControlEvent::TouchUpInside);
    toolbar->addSubview(m_actionButton);
}

void BookShopController::viewDidLoad() {
    buildLayout();
    m_activityIndicatorView->setStyle(pf::ActivityIndicatorStyle::Gray);
    m_activityIndicatorView->startAnimating();
    m_textField->setText(m_baseUrl);
    m_webView->loadRequest(m_baseUrl);
    view()->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
}

// Every address the web view accepts is copied into the field, so the field follows links as well
// as typed entries; a refused one leaves the field as it was.
bool BookShopController::webViewShouldStartLoadWithRequest(pf::WebView&, const pf::UrlRequest& request,
                                                           pf::WebViewNavigationType) {
    // Other schemes ("javascript:", "file:", outside apps) are refused; the page stays.
    if (!pf::WebView::isLoadableURL(request.url)) return false;
    m_textField->setText(request.url);
    return true;
}

void BookShopController::webViewDidStartLoad(pf::WebView&) { m_activityIndicatorView->startAnimating(); }

void BookShopController::webViewDidFinishLoad(pf::WebView& webView) {
    m_activityIndicatorView->stopAnimating();
    // The label gets whatever the evaluation of document.title returns for the loaded page.
    m_pageTitleLabel->setText(webView.stringByEvaluatingJavaScriptFromString("document.title"));
}

void BookShopController::loadWebPage(pf::Control&) {
    std::string address = m_textField->text();
    if (!startsWith(address, "http://") && !startsWith(address, "https://")) address = "http://" + address;
    m_webView->loadRequest(address);
}

void BookShopController::actionSheet(pf::Control& sender) {
    // m_sheet holds a reference to the sheet while it is shown; the sheet is anchored to the
    // tapped button's bounds.
    m_sheet = pf::ActionSheet::create("", sharedSelf<BookShopController>(), kCancel, "", {kOpenInSafari});
    m_sheet->showFromRect(sender.bounds(), sender, true);
}

void BookShopController::actionSheetClickedButtonAtIndex(pf::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0) return;
    // Reads the web view's current request, not the field, so text typed but not yet gone to is
    // not sent.
    const std::string address = m_webView->request().url;
    if (isWebPage(address)) pf::Application::shared().openURL(address);
}

void BookShopController::closeView(pf::Control&) {
    // Posted from the completion, so observers hear it only after the dismissal has finished.
    dismissViewControllerAnimated(true,
                                  [] { pf::NotificationCenter::defaultCenter().post(kDidDismissedNotification); });
}
