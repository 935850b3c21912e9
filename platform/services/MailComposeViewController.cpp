#include "platform/services/MailComposeViewController.h"

#include "platform/foundation/Environment.h"

#include <algorithm>

namespace pf {

namespace {

struct MailState {
    static std::shared_ptr<MailState> create() { return std::make_shared<MailState>(); }
    bool canSend = true;
    std::vector<std::weak_ptr<MailComposeViewController>> showing;
};

MailState& state() { return *Environment::current().service<MailState>(); }

} // namespace

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
    if (!canSendMail()) return nullptr;
    return std::make_shared<MailComposeViewController>(Token{});
}

bool MailComposeViewController::canSendMail() { return state().canSend; }

void MailComposeViewController::setCanSendMail(bool can) { state().canSend = can; }

std::vector<std::shared_ptr<MailComposeViewController>> MailComposeViewController::showingComposers() {
    std::vector<std::shared_ptr<MailComposeViewController>> out;
    for (const auto& w : state().showing) {
        if (auto c = w.lock()) out.push_back(c);
    }
    return out;
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    m_body = std::move(body);
    m_bodyIsHTML = isHTML;
}

void MailComposeViewController::addAttachmentData(std::string data, std::string mimeType, std::string fileName) {
    m_attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

void MailComposeViewController::userDidFinish(MailComposeResult result) {
    auto self = sharedSelf<MailComposeViewController>();
    const std::string error = result == MailComposeResult::Failed ? "the message could not be sent" : "";
    if (auto d = m_delegate.lock()) d->mailComposeControllerDidFinishWithResult(*this, result, error);
}

void MailComposeViewController::viewWillAppear(bool animated) {
    auto& showing = state().showing;
    showing.erase(std::remove_if(showing.begin(), showing.end(),
                                 [this](const auto& w) { return w.expired() || w.lock().get() == this; }),
                  showing.end());
    showing.push_back(sharedSelf<MailComposeViewController>());
}

void MailComposeViewController::viewDidDisappear(bool animated) {
    auto& showing = state().showing;
    showing.erase(std::remove_if(showing.begin(), showing.end(),
                                 [this](const auto& w) { return w.expired() || w.lock().get() == this; }),
                  showing.end());
}

} // namespace pf
