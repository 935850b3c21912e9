#pragma once
// A web view without a browser engine: it keeps the page's HTML (a string it was given, or
// the body of a request fetched over the HTTP engine), reads the page's title and links,
// and records the scripts it is asked to run.
//
// Every load goes through the delegate's should-start question first. Only http, https and
// about:blank load; any other address is refused there, after the question, without
// loading. A request loads over HTTP: a 2xx reply finishes the load, any other reply or a
// failed transfer fails it. An HTML string (base address http, https or none) finishes on
// the next turn of the loop. Stopping cancels the transfer and reports nothing more.
//
// Scripts go to a pluggable evaluator; the default one answers "document.title" with the
// page's title element and every other script with "".
//
// A loaded page shows its visible text (what the dump and the driver read): tags dropped,
// entities decoded, scripts, styles and the title left out, one line per block. The inner
// scroll view always bounces vertically, so a short page can be pulled down, and its
// content is as high as that text set at the view's width (at least the view's height).
//
// The page is drawn as a browser draws it by default: its links in link blue, underlined,
// and a finger lifted on a drawn link (without dragging) follows it, through the
// should-start question as any link tap. A script that sets a font size or colour in a
// style rule ("font-size:20px", "color:#333333") sets the drawn text's until the next page.
#include "platform/net/UrlRequest.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class HttpConnection;

class WebView : public View {
public:
    using ScriptEvaluator = std::function<std::string(WebView& webView, const std::string& script)>;
    struct Link {
        std::string href; // as written
        std::string text; // shown text, tags dropped
    };

    explicit WebView(Token token, const Rect& frame = {});
    ~WebView() override;
    static std::shared_ptr<WebView> create(const Rect& frame = {});

    std::weak_ptr<WebViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<WebViewDelegate> d) { m_delegate = std::move(d); }

    void loadRequest(const UrlRequest& request);
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void stopLoading();
    bool isLoading() const { return m_loading; }
    // The request of the current page (or the load under way).
    const UrlRequest& request() const { return m_request; }
    const std::string& html() const { return m_html; }
    const std::string& baseURL() const { return m_baseURL; }
    // The text of the page's title element.
    std::string title() const;
    std::vector<Link> links() const;
    // The loaded page's visible text; empty before the first load finishes.
    const std::string& pageText() const { return m_pageText; }
    // The visible text of any HTML, as pageText gives it.
    static std::string visibleText(std::string_view html);
    // The font the page's text is measured in, until a script sets another.
    static constexpr double kPageFontSize = 16;
    double pageFontSize() const { return m_pageFontSize; }
    Color pageTextColor() const { return m_pageTextColor; }
    static Color linkColor() { return Color::rgb(0, 0, 238); }
    // The page as drawn at the view's width: pieces of one line each, in the scroll view's
    // content coordinates; a piece of a link carries its href.
    struct PageRun {
        Rect rect;
        std::string text;
        std::string href;
    };
    std::vector<PageRun> pageRuns() const;
    // A finger lifted at a point of the content: follows the link drawn there; false when
    // none is.
    bool tapPageAt(Point contentPoint);
    static constexpr double kPageMargin = 8;
    // Addresses refused for their scheme, oldest first.
    const std::vector<std::string>& refusedURLs() const { return m_refused; }
    static bool isLoadableURL(const std::string& url);
    // The application bundle's directory as a file address ("file:///…/"), the one base
    // address other than http and https that a page given as text may have.
    static std::string bundleBaseURL();
    // An address as the page's link to `href` resolves it.
    std::string resolve(const std::string& href) const;

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool on) { m_scalesPageToFit = on; }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }

    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }
    // An empty evaluator restores the default.
    void setScriptEvaluator(ScriptEvaluator evaluator) { m_evaluator = std::move(evaluator); }

    // The user taps the first link whose shown text, or else whose href, equals `textOrHref`.
    // False when the page has no such link.
    bool userDidTapLink(const std::string& textOrHref);

    std::string displayText() const override { return m_pageText; }
    std::string dumpAttributes() const override;
    void layoutSubviews() override;

private:
    class Loader;
    struct LinkSpan {
        size_t begin = 0; // byte offsets in the page text
        size_t end = 0;
        std::string href;
    };
    static std::string pageText(std::string_view html, std::vector<LinkSpan>* spans);
    void applyStyle(const std::string& script);
    void followLink(const std::string& href);
    // Asks the delegate, refuses what may not load, ends the load before and reports the
    // start; the new load's serial, or nullopt when it does not go on.
    std::optional<unsigned> startNavigation(const UrlRequest& request, WebViewNavigationType type, std::string baseURL,
                                            std::optional<std::string> html);
    void navigate(const UrlRequest& request, WebViewNavigationType type);
    void finishLoad(unsigned serial);
    void failLoad(unsigned serial, const WebError& error);
    void cancelTransfer();
    void updateContentSize();
    std::shared_ptr<WebViewDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::weak_ptr<WebViewDelegate> m_delegate;
    std::shared_ptr<ScrollView> m_scrollView;
    UrlRequest m_request;
    std::string m_html;
    std::string m_baseURL;
    std::string m_pageText;
    std::vector<LinkSpan> m_linkSpans;
    double m_pageFontSize = kPageFontSize;
    Color m_pageTextColor = Color::black();
    bool m_hasPage = false; // a load has finished
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    unsigned m_serial = 0;
    std::shared_ptr<Loader> m_loader;
    std::shared_ptr<HttpConnection> m_connection;
    std::vector<std::string> m_refused;
    std::vector<std::string> m_scripts;
    ScriptEvaluator m_evaluator;
};

using WebViewPtr = std::shared_ptr<WebView>;

} // namespace pf
