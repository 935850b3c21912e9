#include "platform/ui/WebView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpConnectionDelegate.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichTextMarkup.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace pf {

namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Named entities pages use beyond the markup's own few (Chinese articles quote with
// "&ldquo;" and "&rdquo;").
struct NamedEntity {
    const char* name;
    const char* text;
};
constexpr NamedEntity kPageEntities[] = {
    {"ldquo", "\u201C"}, {"rdquo", "\u201D"},  {"lsquo", "\u2018"},  {"rsquo", "\u2019"},  {"mdash", "\u2014"},
    {"ndash", "\u2013"}, {"hellip", "\u2026"}, {"middot", "\u00B7"}, {"bull", "\u2022"},   {"copy", "\u00A9"},
    {"reg", "\u00AE"},   {"trade", "\u2122"},  {"times", "\u00D7"},  {"divide", "\u00F7"}, {"yen", "\u00A5"},
    {"laquo", "\u00AB"}, {"raquo", "\u00BB"},  {"emsp", " "},        {"ensp", " "},        {"thinsp", " "},
};

// Entities decoded in one pass, so "&amp;ldquo;" stays the text "&ldquo;".
std::string decodedPageText(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const size_t semi = text.find(';', amp + 1);
        if (semi == std::string_view::npos || semi - amp > 10) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view entity = text.substr(amp, semi - amp + 1);
        const std::string name = asciiLower(entity.substr(1, entity.size() - 2));
        const auto* named = std::find_if(std::begin(kPageEntities), std::end(kPageEntities),
                                         [&](const NamedEntity& e) { return name == e.name; });
        out += named != std::end(kPageEntities) ? std::string(named->text) : RichTextMarkup::decodeEntities(entity);
        i = semi + 1;
    }
    return out;
}

// Elements whose content is never shown as text.
bool isHiddenElement(std::string_view name) {
    for (const char* n : {"script", "style", "title", "template", "noscript", "iframe"}) {
        if (name == n) return true;
    }
    return false;
}

// Elements that begin and end a line of text.
bool isBlockElement(std::string_view name) {
    for (const char* n : {"address", "article",    "aside",  "blockquote", "br",   "center", "dd",   "div",    "dl",
                          "dt",      "figcaption", "figure", "footer",     "form", "h1",     "h2",   "h3",     "h4",
                          "h5",      "h6",         "header", "hr",         "li",   "main",   "nav",  "ol",     "p",
                          "pre",     "section",    "table",  "tr",         "ul",   "body",   "html", "caption"}) {
        if (name == n) return true;
    }
    return false;
}

// Gathers text runs into lines: white space collapses to one space, a block boundary ends
// the line, and empty lines are dropped.
class PageTextBuilder {
public:
    void text(std::string_view run) {
        for (char c : decodedPageText(run)) {
            if (isHtmlSpace(c)) {
                m_pendingSpace = !m_line.empty();
            } else {
                if (m_pendingSpace) m_line += ' ';
                m_pendingSpace = false;
                if (m_inLink && m_linkBegin == std::string::npos) m_linkBegin = position();
                m_line += c;
            }
        }
    }
    // A link's text runs from the first character shown after its start to its end.
    void beginLink(std::string href) {
        endLink();
        m_inLink = true;
        m_href = std::move(href);
        m_linkBegin = std::string::npos;
    }
    void endLink() {
        if (m_inLink && m_linkBegin != std::string::npos && position() > m_linkBegin)
            spans.push_back({m_linkBegin, position(), m_href});
        m_inLink = false;
    }
    struct Span {
        size_t begin;
        size_t end;
        std::string href;
    };
    std::vector<Span> spans;
    void space() { m_pendingSpace = !m_line.empty(); }
    void endLine() {
        if (!m_line.empty()) {
            if (!m_out.empty()) m_out += '\n';
            m_out += m_line;
        }
        m_line.clear();
        m_pendingSpace = false;
    }
    std::string finish() {
        endLink();
        endLine();
        return std::move(m_out);
    }

private:
    // Where the next character of the current line lands in the finished text.
    size_t position() const { return (m_out.empty() ? 0 : m_out.size() + 1) + m_line.size(); }

    std::string m_out;
    std::string m_line;
    bool m_pendingSpace = false;
    bool m_inLink = false;
    std::string m_href;
    size_t m_linkBegin = std::string::npos;
};

// The number before "px" that follows `property` in a style declaration, e.g. "font-size:20px".
std::optional<double> declaredPixels(std::string_view script, std::string_view property) {
    const std::string low = asciiLower(script);
    const size_t at = low.rfind(property);
    if (at == std::string::npos) return std::nullopt;
    size_t p = at + property.size();
    while (p < low.size() && low[p] == ' ') ++p;
    if (p >= low.size() || low[p] != ':') return std::nullopt;
    ++p;
    while (p < low.size() && low[p] == ' ') ++p;
    size_t end = p;
    while (end < low.size() && (std::isdigit(static_cast<unsigned char>(low[end])) || low[end] == '.')) ++end;
    if (end == p || low.compare(end, 2, "px") != 0) return std::nullopt;
    const double value = std::strtod(low.substr(p, end - p).c_str(), nullptr);
    if (!(value >= 1 && value <= 200)) return std::nullopt;
    return value;
}

// The colour of a "color:#rrggbb" declaration.
std::optional<Color> declaredColor(std::string_view script) {
    const std::string low = asciiLower(script);
    size_t at = 0;
    while ((at = low.find("color", at)) != std::string::npos) {
        const bool own = at == 0 || !(std::isalnum(static_cast<unsigned char>(low[at - 1])) || low[at - 1] == '-');
        size_t p = at + 5;
        at = p;
        if (!own) continue;
        while (p < low.size() && low[p] == ' ') ++p;
        if (p >= low.size() || low[p] != ':') continue;
        ++p;
        while (p < low.size() && low[p] == ' ') ++p;
        if (p + 7 > low.size() || low[p] != '#') continue;
        const std::string hex = low.substr(p + 1, 6);
        if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
        const unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
        return Color::rgb(static_cast<double>((rgb >> 16) & 0xff), static_cast<double>((rgb >> 8) & 0xff),
                          static_cast<double>(rgb & 0xff));
    }
    return std::nullopt;
}

// Where the tag opened at `open` ends (just past its '>'), quoted attribute values skipped.
size_t tagEnd(std::string_view html, size_t open) {
    char quote = 0;
    for (size_t i = open + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens an attribute value counts; a stray one in a name does not.
            if (html[i - 1] == '=' || isHtmlSpace(html[i - 1])) quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

// Text with tags dropped and entities decoded, on one line.
std::string inlineText(std::string_view html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out += c;
    }
    return trimmed(RichTextMarkup::decodeEntities(out));
}

// The value of attribute `name` in a tag's text, quoted or not.
std::string attributeValue(std::string_view tag, std::string_view name) {
    const std::string low = asciiLower(tag);
    size_t from = 0;
    while (true) {
        const size_t at = low.find(name, from);
        if (at == std::string::npos) return {};
        from = at + 1;
        if (at > 0 && !std::isspace(static_cast<unsigned char>(low[at - 1]))) continue;
        size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
            const size_t end = tag.find(tag[p], p + 1);
            return RichTextMarkup::decodeEntities(
                tag.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1));
        }
        size_t end = p;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
        return RichTextMarkup::decodeEntities(tag.substr(p, end - p));
    }
}

// The page's own scroll view: a finger lifted where it went down on a drawn link follows it;
// a drag cancels the touch first, so it follows nothing.
class WebPageScrollView final : public ScrollView {
public:
    WebPageScrollView(Token token, const Rect& frame) : ScrollView(token, frame) {}
    static std::shared_ptr<WebPageScrollView> create(const Rect& frame) {
        return std::make_shared<WebPageScrollView>(Token{}, frame);
    }
    std::string className() const override { return "ScrollView"; }
    void touchesBegan(const TouchSet& touches, const Event* event) override {
        m_down = touches.anyObject().locationInView(this);
        m_pressed = true;
        ScrollView::touchesBegan(touches, event);
    }
    void touchesCancelled(const TouchSet& touches, const Event* event) override {
        m_pressed = false;
        ScrollView::touchesCancelled(touches, event);
    }
    void touchesEnded(const TouchSet& touches, const Event* event) override {
        const Point up = touches.anyObject().locationInView(this);
        const bool tapped = m_pressed && std::hypot(up.x - m_down.x, up.y - m_down.y) <= 10;
        m_pressed = false;
        auto* web = dynamic_cast<WebView*>(superview());
        if (tapped && web && web->scrollView().get() == this && web->tapPageAt(up)) return;
        ScrollView::touchesEnded(touches, event);
    }

private:
    Point m_down;
    bool m_pressed = false;
};

} // namespace

// Receives the transfer's events for its web view; a reply for a load that was stopped or
// replaced reaches nobody.
class WebView::Loader final : public HttpConnectionDelegate {
public:
    Loader(std::weak_ptr<WebView> view, unsigned serial) : m_view(std::move(view)), m_serial(serial) {}

    void didReceiveResponse(HttpConnection&, long status, const HttpHeaders&) override { m_status = status; }
    void didReceiveData(HttpConnection&, std::string_view data) override { m_body.append(data); }
    void didFinishLoading(HttpConnection& connection) override {
        auto view = m_view.lock();
        if (!view || view->m_serial != m_serial) return;
        if (m_status >= 200 && m_status < 300) {
            view->m_html = std::move(m_body);
            view->finishLoad(m_serial);
        } else {
            WebError error;
            error.code = static_cast<int>(m_status);
            error.httpStatus = static_cast<int>(m_status);
            error.message = "HTTP status " + std::to_string(m_status);
            error.url = connection.request().url;
            view->failLoad(m_serial, error);
        }
    }
    void didFail(HttpConnection& connection, const HttpError& httpError) override {
        auto view = m_view.lock();
        if (!view || view->m_serial != m_serial) return;
        WebError error;
        error.code = httpError.code;
        error.message = httpError.message;
        error.url = connection.request().url;
        view->failLoad(m_serial, error);
    }

private:
    std::weak_ptr<WebView> m_view;
    unsigned m_serial;
    long m_status = 0;
    std::string m_body;
};

WebView::WebView(Token token, const Rect& frame)
    : View(token, frame), m_scrollView(WebPageScrollView::create(bounds())) {
    m_request.url = "about:blank";
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // A page is pulled down to refresh it, however short.
    m_scrollView->setAlwaysBounceVertical(true);
    addSubview(m_scrollView);
}

WebView::~WebView() {
    if (m_connection) m_connection->cancel();
}

std::shared_ptr<WebView> WebView::create(const Rect& frame) { return std::make_shared<WebView>(Token{}, frame); }

bool WebView::isLoadableURL(const std::string& url) {
    const std::string scheme = urlScheme(url);
    return scheme == "http" || scheme == "https" || equalsIgnoringASCIICase(trimmed(url), "about:blank");
}

std::string WebView::bundleBaseURL() { return "file://" + escapeURL(Bundle::resourceDirectory()) + "/"; }

std::string WebView::resolve(const std::string& hrefIn) const {
    const std::string href = trimmed(hrefIn);
    if (!urlScheme(href).empty()) return href;
    const std::string base = m_baseURL.empty() ? m_request.url : m_baseURL;
    const std::string scheme = urlScheme(base);
    if (scheme != "http" && scheme != "https") return href;
    const size_t hostStart = base.find("//");
    if (hostStart == std::string::npos) return href;
    size_t pathStart = base.find_first_of("/?#", hostStart + 2);
    const std::string origin = base.substr(0, pathStart);
    if (href.rfind("//", 0) == 0) return scheme + ":" + href;
    if (href.empty()) return base;
    if (href[0] == '/') return origin + href;
    if (href[0] == '#') return base.substr(0, base.find('#')) + href;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty()) path = "/";
    if (href[0] == '?') return origin + path + href;
    return origin + path.substr(0, path.rfind('/') + 1) + href;
}

void WebView::cancelTransfer() {
    if (m_connection) {
        auto connection = std::move(m_connection);
        connection->cancel();
    }
    m_loader.reset();
}

std::optional<unsigned> WebView::startNavigation(const UrlRequest& request, WebViewNavigationType type,
                                                 std::string baseURL, std::optional<std::string> html) {
    if (auto d = liveDelegate(); d && !d->webViewShouldStartLoadWithRequest(*this, request, type)) return std::nullopt;
    if (!isLoadableURL(request.url)) {
        m_refused.push_back(request.url);
        return std::nullopt;
    }
    cancelTransfer();
    const unsigned serial = ++m_serial;
    m_request = request;
    m_baseURL = std::move(baseURL);
    if (html) m_html = std::move(*html);
    m_loading = true;
    if (auto d = liveDelegate()) d->webViewDidStartLoad(*this);
    // The delegate may have started another navigation meanwhile.
    if (serial != m_serial) return std::nullopt;
    return serial;
}

void WebView::navigate(const UrlRequest& request, WebViewNavigationType type) {
    auto self = sharedSelf<WebView>();
    const auto started = startNavigation(request, type, {}, std::nullopt);
    if (!started) return;
    const unsigned serial = *started;
    if (urlScheme(request.url) == "about") {
        m_html.clear();
        std::weak_ptr<WebView> weak = self;
        Environment::current().runLoop().post([weak, serial] {
            if (auto v = weak.lock()) v->finishLoad(serial);
        });
        return;
    }
    m_loader = std::make_shared<Loader>(self, serial);
    m_connection = HttpConnection::start(request, m_loader);
}

void WebView::loadRequest(const UrlRequest& request) { navigate(request, WebViewNavigationType::Other); }

void WebView::loadRequest(const std::string& url) {
    UrlRequest request;
    request.url = url;
    loadRequest(request);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    auto self = sharedSelf<WebView>();
    UrlRequest request;
    // A page with the bundle's directory as base is still a page of text: nothing is loaded
    // from that address, and its links load only over http and https.
    request.url = baseURL.empty() || baseURL == bundleBaseURL() ? "about:blank" : baseURL;
    const auto started = startNavigation(request, WebViewNavigationType::Other, baseURL, html);
    if (!started) return;
    const unsigned serial = *started;
    std::weak_ptr<WebView> weak = self;
    Environment::current().runLoop().post([weak, serial] {
        if (auto v = weak.lock()) v->finishLoad(serial);
    });
}

void WebView::stopLoading() {
    cancelTransfer();
    ++m_serial;
    m_loading = false;
}

void WebView::finishLoad(unsigned serial) {
    if (serial != m_serial || !m_loading) return;
    auto self = sharedSelf<WebView>();
    m_loading = false;
    m_connection.reset();
    m_loader.reset();
    m_linkSpans.clear();
    m_pageText = pageText(m_html, &m_linkSpans);
    // A style a script gave the last page is gone with it.
    m_pageFontSize = kPageFontSize;
    m_pageTextColor = Color::black();
    m_hasPage = true;
    updateContentSize();
    if (auto d = liveDelegate()) d->webViewDidFinishLoad(*this);
}

void WebView::failLoad(unsigned serial, const WebError& error) {
    if (serial != m_serial || !m_loading) return;
    auto self = sharedSelf<WebView>();
    m_loading = false;
    m_connection.reset();
    m_loader.reset();
    if (auto d = liveDelegate()) d->webViewDidFailLoadWithError(*this, error);
}

std::string WebView::title() const {
    const std::string low = asciiLower(m_html);
    size_t open = low.find("<title");
    while (open != std::string::npos && open + 6 < low.size() && low[open + 6] != '>' &&
           !std::isspace(static_cast<unsigned char>(low[open + 6]))) {
        open = low.find("<title", open + 1);
    }
    if (open == std::string::npos) return {};
    const size_t start = low.find('>', open);
    if (start == std::string::npos) return {};
    const size_t end = low.find("</title", start);
    return inlineText(
        std::string_view(m_html).substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
}

std::vector<WebView::Link> WebView::links() const {
    std::vector<Link> out;
    const std::string low = asciiLower(m_html);
    size_t at = 0;
    while ((at = low.find("<a", at)) != std::string::npos) {
        const size_t after = at + 2;
        if (after < low.size() && !std::isspace(static_cast<unsigned char>(low[after])) && low[after] != '>') {
            at = after;
            continue;
        }
        const size_t tagEnd = low.find('>', after);
        if (tagEnd == std::string::npos) break;
        const size_t close = low.find("</a", tagEnd);
        Link link;
        link.href = attributeValue(std::string_view(m_html).substr(after, tagEnd - after), "href");
        link.text = inlineText(std::string_view(m_html).substr(
            tagEnd + 1, close == std::string::npos ? std::string::npos : close - tagEnd - 1));
        if (!link.href.empty()) out.push_back(std::move(link));
        at = tagEnd;
    }
    return out;
}

bool WebView::userDidTapLink(const std::string& textOrHref) {
    const auto all = links();
    auto it = std::find_if(all.begin(), all.end(), [&](const Link& l) { return l.text == textOrHref; });
    if (it == all.end()) it = std::find_if(all.begin(), all.end(), [&](const Link& l) { return l.href == textOrHref; });
    if (it == all.end()) return false;
    followLink(it->href);
    return true;
}

void WebView::followLink(const std::string& href) {
    UrlRequest request;
    request.url = resolve(href);
    navigate(request, WebViewNavigationType::LinkClicked);
}

std::vector<WebView::PageRun> WebView::pageRuns() const {
    std::vector<PageRun> runs;
    const double width = std::max(0.0, bounds().width() - 2 * kPageMargin);
    if (m_pageText.empty() || width <= 0) return runs;
    const Font font = Font::systemFont(m_pageFontSize);
    const double lineHeight = TextMetric::lineHeight(m_pageFontSize);
    const auto layout = TextMetric::layout(m_pageText, font, width, 0, LineBreakMode::WordWrap);
    size_t cursor = 0;
    for (size_t n = 0; n < layout.lines.size(); ++n) {
        const std::string& line = layout.lines[n];
        // Lines are the text's own pieces in order; only the spaces and breaks between them drop.
        const size_t start = m_pageText.find(line, cursor);
        if (line.empty() || start == std::string::npos) continue;
        cursor = start + line.size();
        const double y = kPageMargin + static_cast<double>(n) * lineHeight;
        size_t from = start;
        auto piece = [&](size_t end, const std::string& href) {
            if (end <= from) return;
            const double x =
                kPageMargin + TextMetric::width(std::string_view(m_pageText).substr(start, from - start), font);
            std::string text = m_pageText.substr(from, end - from);
            runs.push_back({{x, y, TextMetric::width(text, font), lineHeight}, std::move(text), href});
            from = end;
        };
        for (const LinkSpan& span : m_linkSpans) {
            if (span.end <= from || span.begin >= cursor) continue;
            piece(std::max(span.begin, from), {});
            piece(std::min(span.end, cursor), span.href);
        }
        piece(cursor, {});
    }
    return runs;
}

bool WebView::tapPageAt(Point p) {
    for (const PageRun& run : pageRuns()) {
        if (!run.href.empty() && run.rect.contains(p)) {
            followLink(run.href);
            return true;
        }
    }
    return false;
}

void WebView::applyStyle(const std::string& script) {
    const auto size = declaredPixels(script, "font-size");
    const auto color = declaredColor(script);
    if (!size && !color) return;
    if (size) m_pageFontSize = *size;
    if (color) m_pageTextColor = *color;
    updateContentSize();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    m_scripts.push_back(script);
    applyStyle(script);
    if (m_evaluator) return m_evaluator(*this, script);
    if (trimmed(script) == "document.title") return title();
    return {};
}

std::string WebView::visibleText(std::string_view html) { return pageText(html, nullptr); }

std::string WebView::pageText(std::string_view html, std::vector<LinkSpan>* spans) {
    PageTextBuilder page;
    const std::string low = asciiLower(html);
    size_t i = 0;
    while (i < html.size()) {
        const size_t open = html.find('<', i);
        page.text(html.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
        if (open == std::string_view::npos) break;
        if (low.compare(open, 4, "<!--") == 0) {
            const size_t close = low.find("-->", open + 4);
            i = close == std::string::npos ? html.size() : close + 3;
            continue;
        }
        size_t p = open + 1;
        const bool closing = p < low.size() && low[p] == '/';
        if (closing) ++p;
        size_t nameEnd = p;
        if (p < low.size() && std::isalpha(static_cast<unsigned char>(low[p]))) {
            while (nameEnd < low.size() && std::isalnum(static_cast<unsigned char>(low[nameEnd]))) ++nameEnd;
        }
        if (nameEnd == p && !closing && (p >= low.size() || (low[p] != '!' && low[p] != '?'))) {
            // A "<" that opens no tag is text.
            page.text(html.substr(open, 1));
            i = open + 1;
            continue;
        }
        const std::string_view name = std::string_view(low).substr(p, nameEnd - p);
        i = tagEnd(html, open);
        if (isBlockElement(name)) page.endLine();
        else if (name == "td" || name == "th") page.space();
        if (name == "a") {
            const std::string href =
                closing ? std::string() : attributeValue(html.substr(nameEnd, i - nameEnd), "href");
            if (href.empty()) page.endLink();
            else page.beginLink(href);
        }
        if (!closing && isHiddenElement(name)) {
            // Its content runs to its own end tag, whatever it holds; without one, to the end.
            const std::string endTag = "</" + std::string(name);
            size_t close = low.find(endTag, i);
            while (close != std::string::npos && close + endTag.size() < low.size() &&
                   std::isalnum(static_cast<unsigned char>(low[close + endTag.size()]))) {
                close = low.find(endTag, close + 1);
            }
            i = close == std::string::npos ? html.size() : tagEnd(html, close);
        }
    }
    std::string text = page.finish();
    if (spans)
        for (auto& span : page.spans) spans->push_back({span.begin, span.end, std::move(span.href)});
    return text;
}

void WebView::updateContentSize() {
    if (!m_hasPage) return;
    const Size size = bounds().size;
    const double width = std::max(0.0, size.width - 2 * kPageMargin);
    double height = 0;
    if (!m_pageText.empty() && width > 0) {
        height = TextMetric::layout(m_pageText, Font::systemFont(m_pageFontSize), width).size.height + 2 * kPageMargin;
    }
    m_scrollView->setContentSize({size.width, std::max(size.height, height)});
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    updateContentSize();
}

std::string WebView::dumpAttributes() const {
    std::string out = " url=" + m_request.url;
    if (m_loading) out += " loading";
    const std::string t = title();
    if (!t.empty()) out += " title=\"" + t + "\"";
    return out;
}

} // namespace pf
