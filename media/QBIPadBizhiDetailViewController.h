#pragma once
// The tablet wallpaper panel: one instance kept by the tablet wallpaper list and refilled on
// every tap (an entry of "paperlist" and the card's picture, then reloadData); it lies over the
// embedding screen and fades out on a tap. The picture file and the share sheet are the phone
// viewer's; microblog results come as notifications.
#include "account/QBShareViewDelegate.h"
#include "account/QBSinaWeiboManagerDelegate.h"
#include "media/KeptPicture.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QBIPadBizhiDetailViewController : public pf::ViewController,
                                        public pf::ScrollViewDelegate,
                                        public pf::HttpRequestDelegate,
                                        public pf::MailComposeViewControllerDelegate,
                                        public QBSinaWeiboManagerDelegate,
                                        public QBShareViewDelegate {
public:
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kTimeout = 30;
    static constexpr double kToastY = 354;

    explicit QBIPadBizhiDetailViewController(Token token) : pf::ViewController(token) {}
    ~QBIPadBizhiDetailViewController() override;
    static std::shared_ptr<QBIPadBizhiDetailViewController> initWithNibName(const std::string& nibName);

    const pf::Value& infoDictionary() const { return m_infoDictionary; }
    void setInfoDictionary(pf::Value info) { m_infoDictionary = std::move(info); }
    const pf::ImagePtr& previewImage() const { return m_previewImage; }
    void setPreviewImage(pf::ImagePtr image) { m_previewImage = std::move(image); }
    // Fills the panel from the dictionary and preview and starts the picture.
    void reloadData();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::ScrollViewDelegate
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView&) override { return m_showImageView; }
    // QBShareViewDelegate
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;
    // pf::MailComposeViewControllerDelegate
    void mailComposeControllerDidFinishWithResult(pf::MailComposeViewController& controller,
                                                  pf::MailComposeResult result, const std::string& error) override;

    const std::shared_ptr<pf::ScrollView>& scroll() const { return m_scroll; }
    const std::shared_ptr<pf::ImageView>& showImageView() const { return m_showImageView; }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_indicatorView; }
    const std::shared_ptr<pf::Button>& resetRequestButton() const { return m_resetRequestButton; }
    const std::shared_ptr<pf::HttpRequest>& myRequest() const { return m_myRequest; }
    const std::string& imageData() const { return m_imageData; }
    const std::string& downloadPath() const { return m_downloadPath; }

    std::string pictureGuid() const;
    double pictureWidth() const;
    std::string pictureUrl() const;

private:
    void buildViews();
    void startRequest();
    void sendRequest();
    void cancelRequest(); // and the file's reading or the body's decoding
    void close();
    void didClose();
    void onLongPress(pf::GestureRecognizer& recognizer);
    void showShareView();
    void toast(const std::string& text);
    void showPicture(const pf::ImagePtr& picture);

    pf::Value m_infoDictionary;
    pf::ImagePtr m_previewImage;
    std::shared_ptr<pf::HttpRequest> m_myRequest;
    std::string m_imageData;
    std::shared_ptr<pf::ScrollView> m_scroll;
    std::shared_ptr<pf::ImageView> m_showImageView;
    std::shared_ptr<pf::ActivityIndicatorView> m_indicatorView;
    std::shared_ptr<pf::Button> m_resetRequestButton;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
    std::shared_ptr<pf::LongPressGestureRecognizer> m_longPress;
    std::string m_downloadPath;
    KeptPicture::LastAsk m_pictureAsk;
    unsigned m_fills = 0; // a fill makes the end of an earlier closing fade stale
};
