#pragma once
// The phone invitation composer: a message of up to 600 bytes to the user whose id it holds.
#include "microblog/WeiboComposer.h"

#include <memory>
#include <string>

class QBMessageViewController : public WeiboComposer {
public:
    static constexpr const char* kLayoutName = "QBMessageViewController";
    static const Kind kKind;

    explicit QBMessageViewController(Token token) : WeiboComposer(token, kKind) {}
    // Made with its keyboard observers; the opener sets the ids before the view loads.
    static std::shared_ptr<QBMessageViewController> initWithNibName(const std::string& nibName = kLayoutName);
};
