#pragma once
// The phone comment composer, pushed over a status: the comment, and a plain repost of the
// status too when its option is on.
#include "microblog/WeiboComposer.h"

#include <memory>
#include <string>

class QBCommentViewController : public WeiboComposer {
public:
    static constexpr const char* kLayoutName = "QBCommentViewController_iPhone";
    static const Kind kKind;

    explicit QBCommentViewController(Token token) : WeiboComposer(token, kKind) {}
    // Made with its keyboard observers; the opener sets the ids before the view loads.
    static std::shared_ptr<QBCommentViewController> initWithNibName(const std::string& nibName = kLayoutName);
};
