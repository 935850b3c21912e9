#pragma once
// The tablet report form laid over the interaction tab. One form serves every report of a
// panel: closing clears it and each showing adapts it to the login state of that moment.
#include "forum/TopicReportForm.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <string>

class QBIPadLuntanReportViewController : public TopicReportForm {
public:
    static constexpr const char* kLayoutName = "QBIPadLuntanReportViewController";
    static constexpr double kPanelWidth = 474;
    static constexpr double kPanelHeight = 635;
    static constexpr double kPanelY = (768 - kPanelHeight) / 2;
    static constexpr double kKeyboardPanelHeight = 338;
    static constexpr double kBlocksTop = 54;
    static constexpr double kPersonInfoHeight = 100;
    static constexpr double kDismissDuration = 0.25;
    static constexpr double kKeyboardDuration = 0.25;

    explicit QBIPadLuntanReportViewController(Token token) : TopicReportForm(token) {}
    static std::shared_ptr<QBIPadLuntanReportViewController> initWithNibName(const std::string& nibName = kLayoutName);

    int maxInputCount() const { return m_maxInputCount; }

    void viewDidLoad() override;
    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;

    // Lays the blocks for the login state of this moment; the opener calls it before showing.
    void reloadSubviews();
    // Fades the form out and clears it for the next report.
    void dismiss();
    void cancelButtonClick();
    void sendButtonClick();
    // The first failing check shows its toast; true when everything passes.
    bool checkInfo();
    void send();

    void textViewDidChange(pf::TextView& textView) override;
    void keyboardWillShow(const pf::Notification& n) override;
    void keyboardWillHide(const pf::Notification& n) override;

    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<pf::Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<pf::View>& nameBgView() const { return m_nameBgView; }
    const std::shared_ptr<pf::View>& phoneBgView() const { return m_phoneBgView; }
    const std::shared_ptr<pf::View>& reportTextView() const { return m_reportTextView; }
    const std::shared_ptr<pf::View>& reportTextBgView() const { return m_reportTextBgView; }
    const std::shared_ptr<pf::TextView>& reportTextInfoView() const { return m_reportTextInfoView; }
    const std::shared_ptr<pf::Label>& reportTextPromptView() const { return m_reportTextPromptView; }

private:
    void loadSubviews();
    void movePanel(double y, double height);
    void toast(const std::string& text);
    void reportAnswered(bool sent) override;
    std::shared_ptr<pf::Button> makeButton(const pf::Rect& frame, void (QBIPadLuntanReportViewController::*action)());

    int m_maxInputCount = 100;
    std::shared_ptr<pf::View> m_infoBottomView;
    std::shared_ptr<pf::Button> m_cancelButton;
    std::shared_ptr<pf::Button> m_sendButton;
    std::shared_ptr<pf::View> m_nameBgView;
    std::shared_ptr<pf::View> m_phoneBgView;
    std::shared_ptr<pf::View> m_reportTextView;
    std::shared_ptr<pf::View> m_reportTextBgView;
    std::shared_ptr<pf::TextView> m_reportTextInfoView;
    std::shared_ptr<pf::Label> m_reportTextPromptView;
};
