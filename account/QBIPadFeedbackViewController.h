#pragma once
// The tablet feedback page, pushed by the tablet settings page: a bordered title box, a send
// button, a bordered content box and the counter below it. Its checks come in its own order
// as system alerts; leaving with text asks first.
#include "account/QBFeedbackPage.h"
#include "account/TabletSettingsPanel.h"

#include <memory>
#include <string>

class QBIPadFeedbackViewController : public QBFeedbackPage {
public:
    static constexpr double kWidth = TabletSettingsPanel::kWidth;
    static constexpr double kHeight = TabletSettingsPanel::kHeight;
    static constexpr double kCountHeight = 38;
    static constexpr double kInfoTop = 130;
    static constexpr double kKeyboardInfoHeight = 190;

    explicit QBIPadFeedbackViewController(Token token)
        : QBFeedbackPage(token, "lumo_ipad_set_feedback_in", "lumo_ipad_set_feedback_out") {}
    static std::shared_ptr<QBIPadFeedbackViewController> create();

    void viewDidLoad() override;
    bool textViewShouldBeginEditing(pf::TextView&) override { return true; }

    void sendButtonClick() override;
    void backButtonClick();
    void titleTextFieldTextDidChanged() { textFieldTextDidChanged(); }

    int maxTitleCount() const { return m_titleMaxCount; }
    int maxInfoCount() const { return m_infoMaxCount; }
    const std::shared_ptr<pf::View>& titleBgView() const { return m_titleBgView; }
    const std::shared_ptr<pf::View>& infoBgView() const { return m_infoBgView; }

protected:
    double infoHeight(std::optional<double> keyboardHeight) const override;
    // The content box from its top, the views inside it and the counter below.
    void placeInfo(double height) override;

private:
    void alert(const std::string& text);

    std::shared_ptr<pf::View> m_titleBgView;
    std::shared_ptr<pf::View> m_infoBgView;
};
