#pragma once
// What the phone and tablet feedback pages share: the title field, the content area with its
// grey prompt, the counter of characters left, the waiting box, the request and its reply.
// Each page lays these out and checks the texts in its own order; the content area follows
// the keyboard to the height the page gives.
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBLoadingView.h"

#include <memory>
#include <optional>
#include <string>

class QBFeedbackPage : public pf::ViewController,
                       public pf::TextFieldDelegate,
                       public pf::TextViewDelegate,
                       public pf::HttpRequestDelegate {
public:
    static constexpr double kPopDelay = 1.0;
    static constexpr double kKeyboardDuration = 0.25;

    ~QBFeedbackPage() override;

    // The page's analytics page begins on appearing and ends on disappearing.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textFieldDidBeginEditing(pf::TextField& textField) override;
    void textFieldTextDidChanged();
    void textViewDidBeginEditing(pf::TextView& textView) override;
    void textViewDidChange(pf::TextView& textView) override;
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    // The page's checks of the texts, then the request.
    virtual void sendButtonClick() = 0;

    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextField>& titleTextField() const { return m_titleTextField; }
    const std::shared_ptr<pf::TextView>& infoTextView() const { return m_infoTextView; }
    const std::shared_ptr<pf::TextView>& promptTextView() const { return m_promptTextView; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<pf::Button>& sendButton() const { return m_sendButton; }

protected:
    QBFeedbackPage(Token token, const char* pageIn, const char* pageOut)
        : pf::ViewController(token), m_pageIn(pageIn), m_pageOut(pageOut) {}

    // Observes the keyboard until the page is gone: will show and will hide, and also will
    // change frame when asked.
    void observeKeyboard(bool changeFrame);
    // The content area's height while a keyboard of that height (its bounds) shows, or none.
    virtual double infoHeight(std::optional<double> keyboardHeight) const = 0;
    // The content area at that height, the counter just below it.
    virtual void placeInfo(double height) = 0;

    // The limits, the title field, the content and prompt views (prompt not touchable) and
    // the counter showing "30", wired to this page; the caller places them.
    void makeInputs(double fontSize);
    // Over the limit, in UTF-16 units.
    bool titleTooLong(const std::string& title) const;
    bool infoTooLong(const std::string& content) const;
    void setCount(int left);
    // Shows the waiting box and sends the texts.
    void send(const std::string& title, const std::string& content);
    void toast(const std::string& text);
    void popPage();

    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TextField> m_titleTextField;
    std::shared_ptr<pf::TextView> m_infoTextView;
    std::shared_ptr<pf::TextView> m_promptTextView;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<pf::Button> m_sendButton;
    int m_titleMaxCount = 0;
    int m_infoMaxCount = 0;

private:
    void followKeyboard(std::optional<double> keyboardHeight);

    const char* m_pageIn;
    const char* m_pageOut;
    std::shared_ptr<pf::HttpRequest> m_request;
    std::shared_ptr<const int> m_observerToken = std::make_shared<const int>(0);
};
