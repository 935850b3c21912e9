#pragma once
// What a web view asks and tells its delegate. Every operation may be left out.
#include "platform/net/UrlRequest.h"

#include <string>

namespace pf {

class WebView;

enum class WebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Why a load failed: an HTTP status other than 2xx (httpStatus set), or a transfer error.
struct WebError {
    int code = 0;       // the HTTP status, or the transfer library's code
    int httpStatus = 0; // 0 when no reply came
    std::string message;
    std::string url;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every load: code's loads (navigation type other) and the user's link
    // taps (link clicked). Answering false cancels the load.
    virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const UrlRequest& request,
                                                   WebViewNavigationType navigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) {}
    virtual void webViewDidFinishLoad(WebView& webView) {}
    virtual void webViewDidFailLoadWithError(WebView& webView, const WebError& error) {}
};

} // namespace pf
