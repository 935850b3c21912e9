#pragma once
// The screen form of the picture overlay, presented over the place where the small picture
// stood: once shown it moves the picture to the middle over a background turning black, then
// lays the large picture (from the cache file or fetched) out in its own size, fitted to the
// screen's width; double taps switch between that layout and a fitted or tripled one, and a
// single tap shrinks the picture back to its place and dismisses the screen.
#include "data/QBServiceManager.h"
#include "media/PictureStage.h"
#include "platform/media/AnimatedImageView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <string_view>

class QBAlertImageViewController : public pf::ViewController,
                                   public QBServiceManagerDelegate,
                                   public pf::ScrollViewDelegate {
public:
    static constexpr double kMoveDuration = 0.5;
    static constexpr double kLayoutDuration = 0.3;
    static constexpr double kDoubleTapDuration = 0.2;

    QBAlertImageViewController(Token token, const pf::Rect& smallFrame, std::shared_ptr<pf::Image> smallImage,
                               std::string largeUrl, std::string largeGuid);
    ~QBAlertImageViewController() override;
    // Each value but the frame may be empty.
    static std::shared_ptr<QBAlertImageViewController> initWithImageFrame(const pf::Rect& smallFrame,
                                                                          const std::shared_ptr<pf::Image>& smallImage,
                                                                          const std::string& largeImageUrl,
                                                                          const std::string& largeImageGuid);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void tap1();
    void tap2();

    // QBServiceManagerDelegate
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override;
    void requestDidFailed() override;

    const std::shared_ptr<QBServiceManager>& serviceManager() const { return m_stage.service; }
    const std::shared_ptr<pf::ScrollView>& scroll() const { return m_stage.scroll; }
    const std::shared_ptr<pf::AnimatedImageView>& myImageView() const { return m_stage.picture; }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_stage.spinner; }
    const std::string& largeUrl() const { return m_stage.largeUrl; }
    const std::string& largeGuid() const { return m_stage.largeGuid; }
    pf::Rect smallFrame() const { return m_smallFrame; }
    pf::Rect largeFrame() const { return m_largeFrame; }
    pf::Size largeContentSize() const { return m_largeContentSize; }
    bool isRequestedLargeImage() const { return m_isRequestedLargeImage; }
    bool isChangeLarge() const { return m_isChangeLarge; }

    // Where the opening moves the picture's centre.
    static pf::Point openedCenter();

private:
    // Modes whose pictures are laid out at one pixel per point.
    static bool isOnePixelPerPointMode(pf::Size mode);
    void didOpen();
    void setLargePicture(const KeptPicture::Kept& kept);

    PictureStage m_stage;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap1;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap2;
    std::shared_ptr<pf::Image> m_smallImage;
    pf::Rect m_smallFrame;
    pf::Rect m_largeFrame;
    pf::Size m_largeContentSize;
    bool m_isRequestedLargeImage = false;
    bool m_isChangeLarge = false;
    bool m_opened = false;
    bool m_closing = false;
};
