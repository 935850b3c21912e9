#pragma once
// The share sheet: a dimmed full-screen cover with a white 200-point panel that slides in
// from the bottom (phone, full width) or to the middle (tablet, 320 wide). One 40 x 40 button
// per title, four to a row, each with its title below it and a picture chosen by the title;
// the phone adds a close button. A tap reports the title's position, then the sheet fades out
// and leaves its view; the close button or a touch on the dimmed area closes it silently.
#include "account/QBShareViewDelegate.h"
#include "platform/Forward.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class QBShareView : public pf::View {
public:
    static constexpr double kPanelHeight = 200;
    static constexpr double kButtonSize = 40;
    static constexpr double kAnimationDuration = 0.2;
    static constexpr const char* kClosePicture = "share_close";

    QBShareView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    ~QBShareView() override;
    // Built but transparent and in no view yet.
    static std::shared_ptr<QBShareView> initWithShareTitlesArray(const std::vector<std::string>& titles);

    std::weak_ptr<QBShareViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBShareViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Opaque, added to the view, the panel sliding in.
    void showInView(const std::shared_ptr<pf::View>& view);
    // Fades out, then leaves its view.
    void dismiss();

    const std::vector<std::shared_ptr<pf::Button>>& shareButtons() const { return m_buttons; }
    const std::vector<std::shared_ptr<pf::Label>>& shareLabels() const { return m_labels; }
    const std::shared_ptr<pf::View>& panel() const { return m_panel; }
    // Null on the tablet.
    const std::shared_ptr<pf::Button>& closeButton() const { return m_closeButton; }

    // The picture of a title; empty for a title it does not know.
    static std::string pictureNameForTitle(const std::string& title);

    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;

private:
    void setUpShareContentViewWithTitlesArray(const std::vector<std::string>& titles);
    void buttonsDidClick(pf::Button& sender);
    void cancelButtonClick();

    std::shared_ptr<pf::View> m_panel;
    std::vector<std::shared_ptr<pf::Button>> m_buttons;
    std::vector<std::shared_ptr<pf::Label>> m_labels;
    std::shared_ptr<pf::Button> m_closeButton;
    std::weak_ptr<QBShareViewDelegate> m_delegate;
    int m_index = 0;
};
