#pragma once
// What the phone and the tablet report forms share: the name and phone fields a logged-out
// user fills in, the counter, the sending cover and the one report request running. Each
// form lays these out and answers the outcome in its own way.
#include "platform/Forward.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class HttpRequest;
}
class QBLoadingView;

class TopicReportForm : public pf::ViewController, public pf::TextViewDelegate, public pf::HttpRequestDelegate {
public:
    static constexpr double kCountHeight = 20;

    explicit TopicReportForm(Token token) : pf::ViewController(token) {}
    ~TopicReportForm() override;

    int64_t topicID() const { return m_topicID; }
    void setTopicID(int64_t value) { m_topicID = value; }

    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    const std::shared_ptr<pf::View>& personInfoView() const { return m_personInfoView; }
    const std::shared_ptr<pf::TextField>& nameTextField() const { return m_nameTextField; }
    const std::shared_ptr<pf::TextField>& phoneTextField() const { return m_phoneTextField; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

protected:
    // Covers the form and sends the reason with the typed name and phone; a report still
    // running is given up.
    void sendReport(const std::string& reason);
    // The report's outcome, the cover already lifted.
    virtual void reportAnswered(bool sent) = 0;
    // The form hears the keyboard show and hide while it lives; with `changeFrame` a change
    // of the keyboard's frame counts as showing.
    void observeKeyboard(bool changeFrame);
    virtual void keyboardWillShow(const pf::Notification& n) = 0;
    virtual void keyboardWillHide(const pf::Notification& n) = 0;

    std::shared_ptr<pf::View> m_personInfoView;
    std::shared_ptr<pf::TextField> m_nameTextField;
    std::shared_ptr<pf::TextField> m_phoneTextField;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<QBLoadingView> m_loadingView;

private:
    void finish(bool sent);

    int64_t m_topicID = 0;
    std::shared_ptr<pf::HttpRequest> m_request;
};
