#pragma once
// The simpler twin of the remote picture view, for avatars: it asks through WDServiceManager
// (the configured picture token as referer), starts at once when it has a guid, and shows a
// picture without resizing or telling anyone but of taps. Cache files are named as the
// remote picture view's are.
#include "data/WDServiceManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "widgets/WDWebViewWithImageDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

class WDWebViewWithImage : public pf::View, public WDServiceManagerDelegate {
public:
    WDWebViewWithImage(Token token, const pf::Rect& frame, std::string url, std::string guid);
    ~WDWebViewWithImage() override;
    // Starts loading at once when a guid is given.
    static std::shared_ptr<WDWebViewWithImage> initWithFrame(const pf::Rect& frame, const std::string& imgURL,
                                                             const std::string& imgGuid);

    // A different address: kept with its guid and loaded (a request for the old one is
    // dropped); the same address: nothing.
    void setUrl(const std::string& url, const std::string& guid);
    void startRequestImage();
    void tap();

    // WDServiceManagerDelegate
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override;
    void requestDidFailed() override;

    std::weak_ptr<WDWebViewWithImageDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<WDWebViewWithImageDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& guid() const { return m_guid; }
    const std::string& url() const { return m_url; }
    const std::string& path() const { return m_path; }
    int width() const { return m_width; }
    bool isRequesting() const { return m_isRequesting; }
    bool cannotCache() const { return m_cannotCache; }
    void setCannotCache(bool on) { m_cannotCache = on; }
    int64_t index() const { return m_index; }
    void setIndex(int64_t index) { m_index = index; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<WDServiceManager>& serviceManager() const { return m_serviceManager; }

private:
    void show(const std::shared_ptr<pf::Image>& picture);

    std::shared_ptr<WDServiceManager> m_serviceManager;
    std::string m_guid;
    std::string m_path;
    std::string m_url;
    int m_width = 0;
    bool m_isRequesting = false;
    std::weak_ptr<WDWebViewWithImageDelegate> m_delegate;
    bool m_cannotCache = false;
    int64_t m_index = 0;
    std::shared_ptr<pf::ImageView> m_imageView;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
};
