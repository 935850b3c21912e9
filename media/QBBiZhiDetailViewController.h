#pragma once
// The phone wallpaper viewer, opened from the home's wallpaper rows: the row's picture at
// once, then the full picture from its file in the temporary directory or from the image
// server (kept in that file), zoomable; a bottom bar with the name, back and a share sheet
// (album, QQ, WeChat, microblog, mail). The tablet panel shares its file names and share
// actions.
#include "account/QBShareViewDelegate.h"
#include "account/QBSinaWeiboManagerDelegate.h"
#include "data/QBBiZhi.h"
#include "data/QBServiceManager.h"
#include "media/KeptPicture.h"
#include "platform/foundation/Value.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QBSinaWeiboManager;

class QBBiZhiDetailViewController : public pf::ViewController,
                                    public QBServiceManagerDelegate,
                                    public pf::ScrollViewDelegate,
                                    public QBShareViewDelegate,
                                    public pf::MailComposeViewControllerDelegate,
                                    public QBSinaWeiboManagerDelegate {
public:
    static constexpr double kRequestDelay = 0.5;
    static constexpr double kBottomBarHeight = 49;
    static constexpr const char* kBackPicture = "bizhi_back";
    static constexpr const char* kMorePicture = "bizhi_more";
    static constexpr const char* kThumbFallback = "app_lumo.png";
    static constexpr const char* kShareTitle = "明台戏曲";
    static constexpr const char* kShareDesc = "明台戏曲官方壁纸下载链接";

    explicit QBBiZhiDetailViewController(Token token) : pf::ViewController(token) {}
    ~QBBiZhiDetailViewController() override;
    static std::shared_ptr<QBBiZhiDetailViewController> initWithNibName(const std::string& nibName);
    // The views the phone viewer and the tablet panel share: the zooming scroll view (1 to 3),
    // the picture fitted into it, and the spinner at its centre.
    static std::shared_ptr<pf::ScrollView> makeZoomScroll(const pf::Rect& frame,
                                                          std::weak_ptr<pf::ScrollViewDelegate> delegate);
    static std::shared_ptr<pf::ImageView> makePictureView(const pf::Rect& frame, pf::ImagePtr preview);
    static std::shared_ptr<pf::ActivityIndicatorView> makeIndicator(pf::Point center);

    const pf::ImagePtr& previewImage() const { return m_previewImage; }
    void setPreviewImage(pf::ImagePtr image) { m_previewImage = std::move(image); }
    const QBBiZhi& bizhi() const { return m_bizhi; }
    void setBizhi(QBBiZhi bizhi) { m_bizhi = std::move(bizhi); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backButtonClick();
    void moreButtonClick();

    // QBServiceManagerDelegate
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override;
    void requestDidFinished(const pf::Value&) override {}
    void requestDidFailed() override;
    // pf::ScrollViewDelegate
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView&) override { return m_showImageView; }
    // QBShareViewDelegate
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;
    // pf::MailComposeViewControllerDelegate
    void mailComposeControllerDidFinishWithResult(pf::MailComposeViewController& controller,
                                                  pf::MailComposeResult result, const std::string& error) override;
    // QBSinaWeiboManagerDelegate
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;
    void sinaweiboShareSuccess() override;
    void sinaweiboShareFailed() override;

    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Button>& backButton() const { return m_backButton; }
    const std::shared_ptr<pf::Button>& moreButton() const { return m_moreButton; }
    const std::shared_ptr<pf::ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<pf::ImageView>& showImageView() const { return m_showImageView; }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_indicatorView; }
    const std::shared_ptr<pf::Button>& resetRequestButton() const { return m_resetRequestButton; }
    const std::shared_ptr<QBServiceManager>& serviceManager() const { return m_serviceManager; }
    const std::string& downloadPath() const { return m_downloadPath; }

    // Shared with the tablet panel.
    // The picture file: the temporary directory, the guid made safe, the width truncated.
    static std::string downloadPathFor(const std::string& guid, double width);
    static const std::vector<std::string>& shareTitles();
    // The picture scaled to 100 points wide, or the app's own picture without one.
    static pf::ImagePtr thumbImage(const pf::ImagePtr& image);
    // The QQ, WeChat and microblog entries (1 to 5) of the sheet; the dialogs are the
    // tablet's system alerts when `tabletDialogs`.
    static void shareOutside(int buttonIndex, const std::string& link, const pf::ImagePtr& image, bool tabletDialogs);
    // The album (0) and mail (6) entries; both do nothing without a picture.
    static void saveToAlbum(const pf::ImagePtr& image, std::function<void(bool saved)> done);
    static std::shared_ptr<pf::MailComposeViewController>
    mailComposer(const pf::ImagePtr& image, std::weak_ptr<pf::MailComposeViewControllerDelegate> delegate);
    // The mail result's toast text, logging the outcome; empty when none is shown.
    static std::string mailResultText(pf::MailComposeResult result, const std::string& error);

private:
    void buildViews();
    void startRequest();
    void onLongPress(pf::GestureRecognizer& recognizer);
    void showShareView();
    void toast(const std::string& text);

    pf::ImagePtr m_previewImage;
    QBBiZhi m_bizhi;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Button> m_backButton;
    std::shared_ptr<pf::Button> m_moreButton;
    std::shared_ptr<pf::ScrollView> m_scroll;
    std::shared_ptr<pf::ImageView> m_showImageView;
    std::shared_ptr<pf::ActivityIndicatorView> m_indicatorView;
    std::shared_ptr<pf::Button> m_resetRequestButton;
    std::shared_ptr<pf::LongPressGestureRecognizer> m_longPress;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::string m_downloadPath;
    KeptPicture::LastAsk m_pictureAsk; // the file's reading or the body's decoding
    std::weak_ptr<QBSinaWeiboManager> m_weiboManager;
    std::weak_ptr<QBSinaWeiboManagerDelegate> m_asWeiboDelegate;
};
