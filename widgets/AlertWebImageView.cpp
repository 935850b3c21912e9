/*
 * Builds the picture viewer declared in its header: a web view that loads a small HTML page
 * pointing at a cached picture file, then animates between the picture's small frame and the key
 * window's bounds. The picture-loading constructor makes the view its own web view delegate and
 * tap delegate, and saves the small frame. show() fades it in over the key window, and click(),
 * run by the tap, fades it back to that frame and then removes it. Load callbacks show a spinner
 * at the start and hide it on finish or failure.
 */
#include "widgets/AlertWebImageView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "widgets/QBWebViewWithImage.h"

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // Searching again from the end of the inserted text keeps a replacement that contains the
    // search text, as "&amp;" contains "&", from being replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A file path as it may stand in an attribute: URL-escaped, then what HTML still reads.
std::string attributePath(const std::string& path) {
    // Ampersands are escaped before quotes so the "&" of "&#39;" is not escaped a second time.
    return replaceAll(replaceAll(pf::escapeURL(path), "&", "&amp;"), "'", "&#39;");
}

} // namespace

AlertWebImageView::AlertWebImageView(Token token, const pf::Rect& frame) : pf::WebView(token, frame) {}

std::shared_ptr<AlertWebImageView> AlertWebImageView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<AlertWebImageView>(Token{}, frame);
}

std::shared_ptr<AlertWebImageView> AlertWebImageView::initWithFrame(const pf::Rect& frame, const std::string& imageGuid,
                                                                    const std::string& largeImageUrl) {
    auto view = std::make_shared<AlertWebImageView>(Token{}, frame);
    view->setBackgroundColor(pf::Color::black());
    view->scrollView()->setBackgroundColor(pf::Color::clear());
    // A weak pointer, so the view does not keep itself alive through its own delegate slot.
    view->setDelegate(std::weak_ptr<pf::WebViewDelegate>(view));
    // Kept so that click() can shrink the view back to where the picture was.
    view->m_smallFrame = frame;

    // With an empty guid, or no cached file in either form, nothing is loaded and the viewer stays
    // black.
    if (!imageGuid.empty()) {
        const int width = remotePictureWidth(frame.width());
        const std::string largeGuid = replaceAll(imageGuid, "small", "large");
        const std::string large = remotePictureCachePath(largeGuid, "", width);
        const std::string plain = remotePictureCachePath(imageGuid, "", width);
        if (pf::Files::exists(large)) {
            view->loadPicture(large, true);
        } else if (pf::Files::exists(plain)) {
            view->loadPicture(plain, false);
        }
    }

    view->m_tap = pf::TapGestureRecognizer::create();
    view->m_tap->addTarget(view, &AlertWebImageView::click);
    // Touches still reach the page after a tap is recognised.
    view->m_tap->setCancelsTouchesInView(false);
    view->m_tap->setDelegate(std::weak_ptr<pf::GestureRecognizerDelegate>(view));
    view->scrollView()->addGestureRecognizer(view->m_tap);
    return view;
}

void AlertWebImageView::loadPicture(const std::string& path, bool large) {
    setScalesPageToFit(true);
    setOpaque(false);
    const std::string src = attributePath(path);
    // The large picture goes in a plain paragraph; the other form fills the page's width and
    // height.
    const std::string html = large ? "<p><img src=\"" + src + "\" alt=\"picture\"/>"
                                   : "<p style='width:100%;height:100%;margin:0 auto'><img src=\"" + src +
                                         "\" align=\"bottom\";alt=\"picture\"/>";
    loadHTMLString(html, bundleBaseURL());
}

void AlertWebImageView::show() {
    auto window = pf::Application::shared().keyWindow();
    if (!window) return;
    // Added at its small frame; the animation then grows it to the window's bounds while it fades
    // in.
    window->addSubview(sharedSelf<View>());
    setAlpha(0);
    const pf::Rect whole = window->bounds();
    View::animate(kAnimationDuration, [&] {
        setAlpha(1);
        setFrame(whole);
    });
}

void AlertWebImageView::click() {
    // The completion holds only a weak pointer, so it does not keep an already released view alive
    // just to remove it.
    std::weak_ptr<View> weak = sharedSelf<View>();
    View::animate(
        kAnimationDuration,
        [&] {
            setAlpha(0);
            setFrame(m_smallFrame);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

void AlertWebImageView::webViewDidStartLoad(pf::WebView&) {
    // Made only on the first load start, and centred in the bounds as they are at that time.
    if (!m_indicatorView) {
        m_indicatorView = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::Gray);
        m_indicatorView->setFrame({0, 0, 20, 20});
        m_indicatorView->startAnimating();
        m_indicatorView->setCenter(bounds().center());
        addSubview(m_indicatorView);
    }
}

void AlertWebImageView::webViewDidFinishLoad(pf::WebView&) {
    if (m_indicatorView) m_indicatorView->setHidden(true);
}

void AlertWebImageView::webViewDidFailLoadWithError(pf::WebView&, const pf::WebError&) {
    if (m_indicatorView) m_indicatorView->setHidden(true);
}
