#pragma once
// The full-screen picture overlay: it opens with the small picture the user tapped, fades in,
// then shows the large picture from its cache file in the temporary directory ("big" and the
// guid) or fetches it; the user zooms it from 1 to 5, a double tap toggles 1 and 2.5, and a
// single tap fades the overlay out and removes it. Callers add it to a view and keep no
// reference.
//
// Only a body longer than 499 bytes that decodes as a picture is shown and kept. Without a
// guid nothing is read from or written to the cache; without a small picture the overlay
// is black until the large one arrives.
#include "data/QBServiceManager.h"
#include "media/PictureStage.h"
#include "platform/media/AnimatedImageView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <string_view>

class QBWebViewWithImage;

class QBAlertImageView : public pf::View, public QBServiceManagerDelegate, public pf::ScrollViewDelegate {
public:
    static constexpr double kMaximumZoom = 5;
    static constexpr double kDoubleTapZoom = kMaximumZoom / 2;
    static constexpr const char* kRetryTitle = "点击此处重新加载图片";

    QBAlertImageView(Token token, const pf::Rect& frame, std::string largeUrl, std::string largeGuid);
    ~QBAlertImageView() override;
    // Each value may be empty.
    static std::shared_ptr<QBAlertImageView> initWithSmallImage(const std::shared_ptr<pf::Image>& smallImage,
                                                                const std::string& largeImageUrl,
                                                                const std::string& largeImageGuid);
    // The viewer of url starting from the picture a tapped status shows (if any), as the
    // microblog screens open it over their window or host: before 7 that starts under the
    // status bar.
    static std::shared_ptr<QBAlertImageView> initWithTappedPicture(const std::shared_ptr<QBWebViewWithImage>& view,
                                                                   const std::string& largeImageUrl);

    // The cache file of a large picture; empty without a guid.
    static std::string cachePathFor(const std::string& guid);

    void tap();
    void doubleTap();
    void resetRequest();

    // QBServiceManagerDelegate
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override;
    void requestDidFailed() override;

    // pf::ScrollViewDelegate
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView& scrollView) override;

    void didMoveToSuperview() override;

    const std::shared_ptr<QBServiceManager>& serviceManager() const { return m_stage.service; }
    const std::shared_ptr<pf::ScrollView>& scroll() const { return m_stage.scroll; }
    const std::shared_ptr<pf::AnimatedImageView>& myImageView() const { return m_stage.picture; }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_stage.spinner; }
    const std::shared_ptr<pf::Button>& resetRequestButton() const { return m_resetRequestButton; }
    const std::string& largeUrl() const { return m_stage.largeUrl; }
    const std::string& largeGuid() const { return m_stage.largeGuid; }
    float animationDuration() const { return m_animationDuration; }

private:
    // Frame and zoom stay as they are: only the picture changes.
    void setLargePicture(const KeptPicture::Kept& kept);
    void didFadeIn();

    PictureStage m_stage;
    std::shared_ptr<pf::Button> m_resetRequestButton;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
    std::shared_ptr<pf::TapGestureRecognizer> m_doubleTap;
    float m_animationDuration = 0.5f;
    bool m_shown = false;
    bool m_closing = false;
};
