#pragma once
// Tablet tab 5, the theatre: the same stage-count request as the phone's calendar tab, then
// the day browser embedded for the current time right of the side bar. The day pages post
// the show addresses tapped on them; this screen opens each in the in-app browser. A later
// successful reply (after a retry) replaces the embedded browser.
#include "media/EasyGalleryViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBLoadingView.h"

#include <memory>
#include <string>

namespace pf {
class HttpRequest;
}

class QBTheaterViewController_iPad : public pf::ViewController, public pf::HttpRequestDelegate {
public:
    static constexpr const char* kLoadingText = "加载中...";

    explicit QBTheaterViewController_iPad(Token token) : pf::ViewController(token) {}
    ~QBTheaterViewController_iPad() override;
    static std::shared_ptr<QBTheaterViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadSubviews();
    void requestData();
    void showRequestFailedView();
    void showLoadingView();
    void hideLoadingView();
    // Opens an http or https address in the in-app browser; any other object is ignored.
    void galleryInnerScrollViewDidSelectedUrl(const pf::Notification& notification);

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    // Null before the first successful reply.
    const std::shared_ptr<EasyGalleryViewController>& easyController() const { return m_easyController; }

private:
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<EasyGalleryViewController> m_easyController;
    std::shared_ptr<pf::HttpRequest> m_request;
};
