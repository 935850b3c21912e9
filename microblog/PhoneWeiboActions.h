#pragma once
// What the phone timeline, status detail and user page do alike on a tap: the picture
// viewer over the key window, the browser for plain web links, the comment composer, and
// the two-button prompt whose first button starts the microblog login.
#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class ViewController;
}
class QBWebViewWithImage;

namespace phone_weibo {

// The viewer of url over the key window, starting from the picture view shows (if any).
void openPictureViewer(const std::shared_ptr<QBWebViewWithImage>& view, const std::string& url);
// Presents the in-app browser over `from` for "http://" links; other links do nothing.
void presentWebLink(pf::ViewController& from, const std::string& url);
void pushCommentComposer(pf::ViewController& from, int64_t weiboID);
void askToLogIn(const std::string& text, const std::string& yes, const std::string& no);

} // namespace phone_weibo
