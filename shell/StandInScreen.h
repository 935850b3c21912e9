#pragma once
// A screen whose own content is built by a later subsystem: it sits in its place in the tab
// frame under its real class name and shows that name, so the running application can be
// walked through. Each one draws the bars of its tab.
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

class StandInScreen : public pf::ViewController {
public:
    explicit StandInScreen(Token token) : pf::ViewController(token) {}

    void viewDidLoad() override;

    // The label showing the class name.
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }

protected:
    // Adds the phone tab bar of the tab `index` at the bottom of the view.
    void addPhoneTabbar(int index);
    // Adds the tablet side bar marking `row`, and the top bar when asked.
    void addPadBars(int row, bool topBar);

private:
    std::shared_ptr<pf::Label> m_nameLabel;
};
