#pragma once
// The simpler twin of the remote picture view, for avatars: it asks through WDServiceManager
// (the configured picture token as referer), starts at once when it has a guid, and shows a
// picture without resizing or telling anyone but of taps. Cache files are named as the
// remote picture view's are.
#include "data/WDServiceManager.h"
#include "widgets/RemotePictureView.h"
#include "widgets/WDWebViewWithImageDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

class WDWebViewWithImage : public RemotePictureView<WDWebViewWithImage, WDServiceManager, WDServiceManagerDelegate> {
public:
    WDWebViewWithImage(Token token, const pf::Rect& frame, std::string url, std::string guid)
        : RemotePictureView(token, frame, std::move(url), std::move(guid)) {}
    // Starts loading at once when a guid is given.
    static std::shared_ptr<WDWebViewWithImage> initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                             const std::string& imgGuid);

    // A different address: kept with its guid and loaded (a request for the old one is
    // dropped); the same address: nothing.
    void setUrl(const std::string& url, const std::string& guid);
    void startRequestImage();
    void tap();

    // WDServiceManagerDelegate
    void forImageData(const std::string& data) override;
    void requestDidFailed() override;

    std::weak_ptr<WDWebViewWithImageDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<WDWebViewWithImageDelegate> delegate) { m_delegate = std::move(delegate); }
    bool cannotCache() const { return m_cannotCache; }
    void setCannotCache(bool on) { m_cannotCache = on; }
    int64_t index() const { return m_index; }
    void setIndex(int64_t index) { m_index = index; }

private:
    std::weak_ptr<WDWebViewWithImageDelegate> m_delegate;
    bool m_cannotCache = false;
    int64_t m_index = 0;
};
