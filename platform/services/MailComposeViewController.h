#pragma once
// The mail composer stand-in: the application fills in a message and presents it; the user
// (the driver) sends, saves or cancels it, or sending fails, and the mail delegate hears the
// result. Whether this device can send mail is set per environment (it can by default);
// when it cannot, no composer is made.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class MailComposeViewController;

enum class MailComposeResult { Cancelled = 0, Saved, Sent, Failed };

struct MailAttachment {
    std::string data;
    std::string mimeType;
    std::string fileName;
};

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // error is empty unless the result is Failed.
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller,
                                                          MailComposeResult result, const std::string& error) {}
};

class MailComposeViewController : public ViewController {
public:
    explicit MailComposeViewController(Token token) : ViewController(token) {}
    // nullptr when the device cannot send mail.
    static std::shared_ptr<MailComposeViewController> create();
    static bool canSendMail();
    static void setCanSendMail(bool can);
    // The composers whose views are on screen, oldest first.
    static std::vector<std::shared_ptr<MailComposeViewController>> showingComposers();

    std::weak_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return m_delegate; }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) { m_delegate = std::move(d); }

    const std::string& subject() const { return m_subject; }
    void setSubject(std::string s) { m_subject = std::move(s); }
    const std::vector<std::string>& toRecipients() const { return m_to; }
    void setToRecipients(std::vector<std::string> to) { m_to = std::move(to); }
    const std::string& messageBody() const { return m_body; }
    bool isBodyHTML() const { return m_bodyIsHTML; }
    void setMessageBody(std::string body, bool isHTML);
    const std::vector<MailAttachment>& attachments() const { return m_attachments; }
    void addAttachmentData(std::string data, std::string mimeType, std::string fileName);

    // The user ends the message; Failed comes with a reason.
    void userDidFinish(MailComposeResult result);

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::weak_ptr<MailComposeViewControllerDelegate> m_delegate;
    std::string m_subject;
    std::vector<std::string> m_to;
    std::string m_body;
    bool m_bodyIsHTML = false;
    std::vector<MailAttachment> m_attachments;
};

using MailComposeViewControllerPtr = std::shared_ptr<MailComposeViewController>;

} // namespace pf
