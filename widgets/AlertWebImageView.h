#pragma once
// A full-screen viewer of a cached picture, shown as a small HTML page: it grows from the
// picture's place on screen to the whole window and shrinks back when tapped. It shows only
// its own page.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"

#include <memory>
#include <string>

class AlertWebImageView : public pf::WebView, public pf::WebViewDelegate, public pf::GestureRecognizerDelegate {
public:
    static constexpr double kAnimationDuration = 0.5;

    AlertWebImageView(Token token, const pf::Rect& frame);
    // An empty viewer.
    static std::shared_ptr<AlertWebImageView> initWithFrame(const pf::Rect& frame);
    // The viewer of the picture cached for imageGuid at the frame's pixel width, its large
    // form ("small" in the guid read as "large") first. The large address is not used.
    static std::shared_ptr<AlertWebImageView> initWithFrame(const pf::Rect& frame, const std::string& imageGuid,
                                                            const std::string& largeImageUrl);

    // Over the key window, fading in to its whole bounds.
    void show();
    // Fades out back to the small frame, then leaves.
    void click();
    // The viewer shows only its own page.
    void loadRequest(const pf::UrlRequest&) {}
    void loadRequest(const std::string&) {}

    const pf::Rect& smallFrame() const { return m_smallFrame; }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_indicatorView; }

    // pf::WebViewDelegate
    void webViewDidStartLoad(pf::WebView& webView) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webViewDidFailLoadWithError(pf::WebView& webView, const pf::WebError& error) override;
    // pf::GestureRecognizerDelegate: the tap goes along with the page's own recognisers.
    bool gestureRecognizerShouldRecognizeSimultaneously(pf::GestureRecognizer&, pf::GestureRecognizer&) override {
        return true;
    }

private:
    void loadPicture(const std::string& path, bool large);

    pf::Rect m_smallFrame;
    std::shared_ptr<pf::ActivityIndicatorView> m_indicatorView;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
};
