#pragma once
// The phone feedback page, pushed by the phone settings page: a title, a content area and a
// counter under a bar with "发送". Texts are trimmed, checked, then sent; the content area
// shrinks above the keyboard.
#include "account/QBFeedbackPage.h"
#include "widgets/QBNavgationbar.h"

#include <memory>
#include <string>

class QBFeedBackViewController : public QBFeedbackPage {
public:
    static constexpr double kCountHeight = 20;
    // Where the content area starts in the form area.
    static constexpr double kInfoTop = 44;

    explicit QBFeedBackViewController(Token token)
        : QBFeedbackPage(token, "lumo_iphone_feedback_set_in", "lumo_iphone_feedback_set_out") {}
    static std::shared_ptr<QBFeedBackViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;

    void sendButtonClick() override;
    void rightBtnClick() { sendButtonClick(); }

    int titleMaxCount() const { return m_titleMaxCount; }
    int infoMaxCount() const { return m_infoMaxCount; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }

protected:
    double infoHeight(std::optional<double> keyboardHeight) const override;
    void placeInfo(double height) override;

private:
    std::shared_ptr<QBNavgationbar> m_bar;
};
