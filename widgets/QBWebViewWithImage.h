#pragma once
// A remote picture view: it asks the image server for a copy of the picture at exactly the
// view's pixel width, keeps the bytes in the temporary directory under the picture guid
// followed by that width, and fades the picture in. Every later view of the same picture and
// width reads the file instead of asking again.
//
// Cache files: the guid stands in the file name only when it matches [A-Za-z0-9_-]{1,64},
// else its MD5 hex does; a view without a guid names its file by the MD5 hex of its address.
// Replies of 499 bytes or fewer are dropped; longer ones that are no picture are neither kept
// nor shown, and the delegate hears of a failed load.
#include "data/QBServiceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <memory>
#include <string>

class QBWebViewWithImage : public pf::View, public QBServiceManagerDelegate {
public:
    // Bodies this long or shorter are no picture.
    static constexpr size_t kShortestPicture = 499;
    static constexpr double kFadeDuration = 0.5;

    QBWebViewWithImage(Token token, const pf::Rect& frame, std::string url, std::string guid);
    ~QBWebViewWithImage() override;
    // Creates the view without loading: the caller sets what it needs, then sends
    // startRequestImage.
    static std::shared_ptr<QBWebViewWithImage> initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                             const std::string& imgGuid);
    static std::shared_ptr<QBWebViewWithImage> initWithFrame(const pf::Rect& frame, const std::string& imgURL);

    // Shows the cached picture or asks for it; nothing while a request runs or once a
    // picture is shown.
    void startRequestImage();
    void tap();
    void postFinishedStatus();

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override {}
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override;
    void requestDidFailed() override;

    std::weak_ptr<QBWebViewWithImageDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBWebViewWithImageDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    const std::string& guid() const { return m_guid; }
    const std::string& url() const { return m_url; }
    const std::string& path() const { return m_path; }
    int width() const { return m_width; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return m_imageView; }
    bool requestImageSuccessed() const { return m_requestImageSuccessed; }
    bool isRequesting() const { return m_isRequesting; }
    bool isResetImageViewFrame() const { return m_isResetImageViewFrame; }
    void setIsResetImageViewFrame(bool on) { m_isResetImageViewFrame = on; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    bool reuqestOriginalPicture() const { return m_reuqestOriginalPicture; }
    void setReuqestOriginalPicture(bool on) { m_reuqestOriginalPicture = on; }
    const std::shared_ptr<QBServiceManager>& serviceManager() const { return m_serviceManager; }

    // The pixel width asked for a view `pointWidth` wide: doubled, except on the screens of
    // one pixel per point (320 × 480, 1024 × 768 and turned), truncated.
    static int pixelWidthFor(double pointWidth);
    // The cache file for a picture: the temporary directory, then the guid in its safe form
    // (the address's MD5 hex when there is no guid), then a dot and the width.
    static std::string cachePathFor(const std::string& guid, const std::string& url, int width);

private:
    void show(const std::shared_ptr<pf::Image>& picture);
    std::shared_ptr<QBWebViewWithImageDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::string m_reuseIdentifier;
    std::string m_guid;
    std::string m_path;
    std::string m_url;
    std::shared_ptr<pf::ImageView> m_imageView;
    bool m_requestImageSuccessed = false;
    int m_width = 0;
    bool m_isRequesting = false;
    bool m_isResetImageViewFrame = false;
    std::weak_ptr<QBWebViewWithImageDelegate> m_delegate;
    double m_maxWidth = 0;
    bool m_reuqestOriginalPicture = false;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
};
