#pragma once
// The list of conversations with unread private messages. For now it shows only its bar with a back button.
#include "messages/MessageBarScreen.h"

#include <memory>
#include <string>

class SiXinViewController : public MessageBarScreen {
public:
    explicit SiXinViewController(Token token) : MessageBarScreen(token, "私信", true) {}
    static std::shared_ptr<SiXinViewController> create();
    // Phone pages may make it from the layout file "SiXinViewController".
    static std::shared_ptr<SiXinViewController> initWithNibName(const std::string& nibName);
};
