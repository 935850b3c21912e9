#pragma once
// The phone repost composer: the repost, commented on as well when its option is on; a blank
// text goes as "转发微博". The opener sets the status id and the author's nickname.
#include "microblog/WeiboComposer.h"

#include <memory>
#include <string>

class QBRepostViewController : public WeiboComposer {
public:
    static constexpr const char* kLayoutName = "QBRepostViewController";
    static const Kind kKind;

    explicit QBRepostViewController(Token token) : WeiboComposer(token, kKind) {}
    // Made with its keyboard observers; the opener sets the ids before the view loads.
    static std::shared_ptr<QBRepostViewController> initWithNibName(const std::string& nibName = kLayoutName);
};
