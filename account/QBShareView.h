#pragma once
// The share sheet: a panel at the bottom of the covered view with one 40 x 40 button per
// title, in the given order, each with its title below it and a picture chosen by the
// title, and a cancel button. A button tap reports its index, then the sheet closes; the
// cancel button or a tap outside the panel closes it without a report.
#include "account/QBShareViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
}

class QBShareView : public pf::View {
public:
    static constexpr const char* kCancelTitle = "取消";
    static constexpr double kPanelHeight = 150;
    static constexpr double kButtonSize = 40;

    QBShareView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    static std::shared_ptr<QBShareView> initWithShareTitlesArray(const std::vector<std::string>& titles);

    std::weak_ptr<QBShareViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBShareViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Covers the view with the sheet.
    void showInView(const std::shared_ptr<pf::View>& view);
    // Closes without a report.
    void dismiss();

    const std::vector<std::string>& titles() const { return m_titles; }
    const std::vector<std::shared_ptr<pf::Button>>& shareButtons() const { return m_buttons; }
    const std::shared_ptr<pf::View>& panel() const { return m_panel; }

    // The picture of a title; empty for a title it does not know.
    static std::string pictureNameForTitle(const std::string& title);

private:
    void buttonClick(pf::Button& sender);

    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<pf::Button>> m_buttons;
    std::shared_ptr<pf::View> m_panel;
    std::weak_ptr<QBShareViewDelegate> m_delegate;
};
