#pragma once
// The tablet comment panel: the comment, and a plain repost of the status too when its option
// is on. Its host keeps it at alpha 0 between uses; the option keeps its state.
#include "microblog/WeiboComposer.h"

#include <memory>
#include <string>

class QBiPadCommentViewController : public WeiboComposer {
public:
    static constexpr const char* kLayoutName = "QBiPadCommentViewController";
    static const Kind kKind;

    explicit QBiPadCommentViewController(Token token) : WeiboComposer(token, kKind) {}
    // Made with its keyboard observers; the opener sets the ids before the view loads.
    static std::shared_ptr<QBiPadCommentViewController> initWithNibName(const std::string& nibName = kLayoutName);
};
