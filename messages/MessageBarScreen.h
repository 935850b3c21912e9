#pragma once
// The common frame of the message screens until their own content arrives: a titled bar whose
// back button leaves the screen. A screen that the message badges wait on says so, and then
// tells the shell it is no longer shown ("iscenter" "NO") when it closes.
#include "platform/ui/ViewController.h"
#include "widgets/QBNavgationbar.h"

#include <memory>
#include <string>

class MessageBarScreen : public pf::ViewController {
public:
    MessageBarScreen(Token token, std::string barTitle, bool postsCenterClosed)
        : pf::ViewController(token), m_barTitle(std::move(barTitle)), m_postsCenterClosed(postsCenterClosed) {}

    void viewDidLoad() override;

    // Pops the screen; a view laid into a panel instead of a stack leaves its panel.
    void backButtonClick();

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }

private:
    std::string m_barTitle;
    bool m_postsCenterClosed;
    std::shared_ptr<QBNavgationbar> m_bar;
};
