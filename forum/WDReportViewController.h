/*
 * Declares the phone report form and the delegate it tells before going back. The form keeps the
 * name and phone block state for the keyboard layout. It reacts to text edits, the return key and
 * keyboard notifications.
 */
#pragma once
// The phone report form pushed from a topic's share sheet. A logged-out user gives a name and
// a mainland mobile number too; the reason is limited to 300 bytes of GB 18030.
#include "forum/TopicReportForm.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

class QBNavgationbar;

// The empty default lets a delegate ignore going back.
class WDReportViewControllerDelegate {
public:
    virtual ~WDReportViewControllerDelegate() = default;
    virtual void reportViewControllerWillBack() {}
};

class WDReportViewController : public TopicReportForm, public pf::TextFieldDelegate {
public:
    static constexpr const char* kLayoutName = "WDReportViewController";
    // The count label shows this limit less the reason's bytes; a negative count blocks sending.
    static constexpr int kMaxBytes = 300;
    static constexpr double kPersonInfoHeight = 90;
    // Both the starting layout and keyboardWillHide use this as the keyboard height.
    static constexpr double kHiddenKeyboardHeight = 216;
    static constexpr double kKeyboardDuration = 0.1;

    explicit WDReportViewController(Token token) : TopicReportForm(token) {}
    static std::shared_ptr<WDReportViewController> initWithNibName(const std::string& nibName = kLayoutName);

    void setDelegate(std::weak_ptr<WDReportViewControllerDelegate> d) { m_delegate = std::move(d); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void sendButtonClick();
    void backButtonClick();
    // Shows 300 less the reason's GB 18030 bytes, red from 301 bytes on.
    void checkTextLength();
    bool checkTel(const std::string& phone) const;

    void textViewDidChange(pf::TextView& textView) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void keyboardWillShow(const pf::Notification& n) override;
    void keyboardWillHide(const pf::Notification& n) override;

    double viewHeight() const { return m_viewHeight; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::View>& infoView() const { return m_infoView; }
    const std::shared_ptr<pf::TextView>& infoTextView() const { return m_infoTextView; }
    const std::shared_ptr<pf::Label>& promptLabel() const { return m_promptLabel; }

private:
    // Does nothing before the view is loaded.
    void resizeForKeyboard(double keyboardHeight);
    void alert(const std::string& text, const std::shared_ptr<pf::View>& focus);
    void reportAnswered(bool sent) override;
    void back();

    // Held weakly, so the form never keeps its delegate alive.
    std::weak_ptr<WDReportViewControllerDelegate> m_delegate;
    double m_viewHeight = 0;
    // Set only when the user is logged out. It makes keyboard resizing subtract the name and phone
    // block.
    bool m_personShown = false;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::View> m_infoView;
    std::shared_ptr<pf::TextView> m_infoTextView;
    std::shared_ptr<pf::Label> m_promptLabel;
};
