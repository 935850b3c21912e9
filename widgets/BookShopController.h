#pragma once
// The in-app browser, presented modally: the page with its address in an editable field and
// its title in a label, another address typed and gone to, the page handed to the system
// browser, and a notification once it has closed. It loads only http, https and
// about:blank, and hands only http and https to the system browser; a link of any other
// scheme is refused and the page stays.
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

class BookShopController : public pf::ViewController, public pf::WebViewDelegate, public pf::ActionSheetDelegate {
public:
    static constexpr const char* kDidDismissedNotification = "BookShopControllerDidDismissed";
    static constexpr const char* kLayoutName = "BookShopController";

    explicit BookShopController(Token token) : pf::ViewController(token) {}
    // The layout file of the class's name.
    static std::shared_ptr<BookShopController> create();
    static std::shared_ptr<BookShopController> initWithNibName(const std::string& nibName);

    // Set before the view loads; later changes are not loaded.
    const std::string& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(std::string url) { m_baseUrl = std::move(url); }

    void viewDidLoad() override;

    // Actions of the layout.
    void closeView(pf::Control& sender);
    void loadWebPage(pf::Control& sender);
    void actionSheet(pf::Control& sender);

    // pf::WebViewDelegate
    bool webViewShouldStartLoadWithRequest(pf::WebView& webView, const pf::UrlRequest& request,
                                           pf::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(pf::WebView& webView) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    // pf::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) override;

    // Outlets.
    const std::shared_ptr<pf::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<pf::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<pf::ActivityIndicatorView>& activityIndicatorView() const { return m_activityIndicatorView; }
    const std::shared_ptr<pf::Label>& pageTitleLabel() const { return m_pageTitleLabel; }
    const std::shared_ptr<pf::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<pf::Button>& actionButton() const { return m_actionButton; }

private:
    void buildLayout();

    std::string m_baseUrl;
    std::shared_ptr<pf::TextField> m_textField;
    std::shared_ptr<pf::WebView> m_webView;
    std::shared_ptr<pf::ActivityIndicatorView> m_activityIndicatorView;
    std::shared_ptr<pf::Label> m_pageTitleLabel;
    std::shared_ptr<pf::Button> m_closeButton;
    std::shared_ptr<pf::Button> m_actionButton;
    std::shared_ptr<pf::ActionSheet> m_sheet;
};
