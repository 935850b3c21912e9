#pragma once
// What the tablet microblog panels do alike: they appear by fading in over their host's view,
// and what they open (picture viewer, comment composer) goes into the host's view, the in-app
// browser being presented by the host. The host is any view controller; without one the
// overlays have nowhere to appear and nothing is opened.
#include "platform/Forward.h"

#include <cstdint>
#include <memory>
#include <string>

class QBWebViewWithImage;
class WeiboComposer;

namespace tablet_weibo {

constexpr double kFadeDuration = 0.2;

// Brings the view to the front of the host's view (adding it there) and fades it in.
void showOnHost(const std::shared_ptr<pf::ViewController>& host, const std::shared_ptr<pf::View>& view);
void fadeIn(const std::shared_ptr<pf::View>& view);
void openPictureViewer(const std::shared_ptr<pf::ViewController>& host,
                       const std::shared_ptr<QBWebViewWithImage>& view, const std::string& url);
// Only "http://" links are followed.
void presentWebLink(const std::shared_ptr<pf::ViewController>& host, const std::string& url);
void showCommentComposer(const std::shared_ptr<pf::ViewController>& host, const std::shared_ptr<WeiboComposer>& composer,
                         int64_t weiboID);
// The two-button prompt whose first button starts the microblog login.
void askToLogIn(const std::string& text);
// A one-button notice.
void notify(const std::string& text, const std::string& button);

} // namespace tablet_weibo
