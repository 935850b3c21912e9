#pragma once
// A remote picture view: it asks the image server for a copy of the picture at exactly the
// view's pixel width, keeps the bytes in the temporary directory under the picture guid
// followed by that width, and fades the picture in. Every later view of the same picture and
// width reads the file instead of asking again.
//
// Replies of 499 bytes or fewer are dropped; longer ones that are no picture are neither kept
// nor shown, and the delegate hears of a failed load.
#include "data/QBServiceManager.h"
#include "widgets/QBWebViewWithImageDelegate.h"
#include "widgets/RemotePictureView.h"

#include <memory>
#include <string>

class QBWebViewWithImage : public RemotePictureView<QBWebViewWithImage, QBServiceManager, QBServiceManagerDelegate> {
public:
    QBWebViewWithImage(Token token, const pf::Rect& frame, std::string url, std::string guid)
        : RemotePictureView(token, frame, std::move(url), std::move(guid)) {}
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
    void forImageData(const std::string& data) override;
    void requestDidFailed() override;

    std::weak_ptr<QBWebViewWithImageDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBWebViewWithImageDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    bool requestImageSuccessed() const { return m_requestImageSuccessed; }
    bool isResetImageViewFrame() const { return m_isResetImageViewFrame; }
    void setIsResetImageViewFrame(bool on) { m_isResetImageViewFrame = on; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    bool reuqestOriginalPicture() const { return m_reuqestOriginalPicture; }
    void setReuqestOriginalPicture(bool on) { m_reuqestOriginalPicture = on; }

private:
    // What the image view shows of a picture, at the frame it takes for it.
    pf::RemotePictures::ShownPixels shownPixels() const;
    void show(const std::shared_ptr<pf::Image>& picture);
    std::shared_ptr<QBWebViewWithImageDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::string m_reuseIdentifier;
    bool m_requestImageSuccessed = false;
    bool m_isResetImageViewFrame = false;
    std::weak_ptr<QBWebViewWithImageDelegate> m_delegate;
    double m_maxWidth = 0;
    bool m_reuqestOriginalPicture = false;
};
