#pragma once
// The system alert: a title, a message and buttons. The cancel button, when given, is
// index 0; the other buttons follow in order.
#include "platform/ui/SystemDialog.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alertView, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alertView, int buttonIndex) {}
};

class AlertView : public SystemDialog {
public:
    AlertView(Token token, std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
    // The platform's "init with title, message, delegate, cancel and other buttons"; an empty
    // cancel title means no cancel button.
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});

    const std::string& message() const { return m_message; }
    void setMessage(std::string m) { m_message = std::move(m); }
    std::weak_ptr<AlertViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { m_delegate = std::move(d); }
    void show() { present(); }

    std::string dumpAttributes() const override;

protected:
    void clicked(int index) override;
    void didDismiss(int index) override;

private:
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

} // namespace pf
