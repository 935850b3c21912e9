#pragma once
// What the system's alerts and action sheets share: a title, buttons by index, a cancel
// button, and the list of dialogs on screen. A shown dialog is kept alive until it is
// dismissed. A button tap reports "clicked" and then, the dialog gone, "did dismiss", both
// with the button's index.
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class SystemDialog : public View {
public:
    ~SystemDialog() override;

    // The dialogs on screen, oldest first.
    static std::vector<std::shared_ptr<SystemDialog>> shownDialogs();

    const std::string& title() const { return m_title; }
    void setTitle(std::string t) { m_title = std::move(t); }
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    const std::vector<std::string>& buttonTitles() const { return m_buttons; }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // The index of the first button with the title, or -1.
    int indexOfButton(const std::string& title) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; }
    // Appends a button; answers its index.
    int addButtonWithTitle(std::string title);
    bool isVisible() const { return m_visible; }

    // The user taps a button: clicked, dismissed, did dismiss. Ignored when not shown or out
    // of range.
    void userDidTapButtonAtIndex(int index);
    // Dismissed in code: only did dismiss is reported.
    void dismissWithClickedButtonIndex(int index, bool animated);

    std::string displayText() const override { return m_title; }
    std::string dumpAttributes() const override;

protected:
    explicit SystemDialog(Token token) : View(token) {}
    void present();
    virtual void clicked(int index) = 0;
    virtual void didDismiss(int index) = 0;

    std::string m_title;
    std::vector<std::string> m_buttons;
    int m_cancelIndex = -1;

private:
    void dismiss(int index);
    bool m_visible = false;
};

} // namespace pf
