#pragma once
// The tablet repost panel: the repost, commented on as well when its option is on; a blank
// text goes as "转发微博". The host sets the ids and the nickname, then reloadData.
#include "microblog/WeiboComposer.h"

#include <memory>
#include <string>

class QBiPadRepostViewController : public WeiboComposer {
public:
    static constexpr const char* kLayoutName = "QBiPadRepostViewController";
    static const Kind kKind;

    explicit QBiPadRepostViewController(Token token) : WeiboComposer(token, kKind) {}
    // Made with its keyboard observers; the opener sets the ids before the view loads.
    static std::shared_ptr<QBiPadRepostViewController> initWithNibName(const std::string& nibName = kLayoutName);
};
