#pragma once
// The tablet top bar right of the side bar: a black strip with its picture and, once a
// screen gives its titles, a category strip whose taps it passes on to its delegate.
#include "platform/ui/View.h"
#include "shell/QBiPadTopBarDelegate.h"
#include "widgets/SingleButtonsView.h"
#include "widgets/SingleButtonsViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class QBiPadTopBar : public pf::View, public SingleButtonsViewDelegate {
public:
    QBiPadTopBar(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    static std::shared_ptr<QBiPadTopBar> create();

    std::weak_ptr<QBiPadTopBarDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBiPadTopBarDelegate> delegate) { m_delegate = std::move(delegate); }
    // Null until a strip is shown.
    const std::shared_ptr<SingleButtonsView>& buttonsView() const { return m_buttonsView; }

    // Called once per bar.
    void showCategoryWithTitlesArray(const std::vector<std::string>& titles);
    // Moves the strip's selection without telling the delegate.
    void changeCurrentSelectedIndex(int index);

    // SingleButtonsViewDelegate
    void singleButtonViewDidClickAtIndex(int index, const std::string& selectedTitle) override;

private:
    std::weak_ptr<QBiPadTopBarDelegate> m_delegate;
    std::shared_ptr<SingleButtonsView> m_buttonsView;
};
