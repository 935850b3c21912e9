#pragma once
// The top bar every screen draws: a centred title, optional back (left) and right buttons,
// an optional search button and font-size control, and optionally a category strip. A
// second form is the tablet tab header with five touch zones and a back button. Buttons run
// copied blocks (nothing when a block is not set); the strip and the zones report to the
// delegate.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QBNavgationbarDelegate.h"
#include "widgets/SingleButtonsView.h"
#include "widgets/SingleButtonsViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBNavgationbar : public pf::View, public SingleButtonsViewDelegate {
public:
    using Block = std::function<void()>;

    QBNavgationbar(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    // The bar's frame on this device: screen-wide (1024 on the tablet), 60 high from system
    // version 7.0, 40 before.
    static pf::Rect barFrame();

    // The common bar (colour type 0 on every screen).
    static std::shared_ptr<QBNavgationbar> initWithNavgationbarColorType(int type, bool showChangeFontButton,
                                                                         const std::optional<std::string>& titleText,
                                                                         bool showDefaultLeftButton,
                                                                         bool showDefaultRightButton);
    // Over a background picture when one is given (white title), else the light bar (RGB 41
    // title); a left or right button only for a picture given.
    static std::shared_ptr<QBNavgationbar> initWithBackgroundImage(pf::ImagePtr backgroundImage,
                                                                   bool showChangeFontButton,
                                                                   const std::optional<std::string>& titleText,
                                                                   pf::ImagePtr leftButtonImage,
                                                                   pf::ImagePtr rightButtonImage);
    // The tablet tab header; a negative index marks no zone.
    static std::shared_ptr<QBNavgationbar> initWithTabBarControllerSelectedIndex(int selectedIndex,
                                                                                 bool backBarButtonIsShow);
    // A bar of the bar size showing the given view at its own frame; the rectangle has no
    // visible effect.
    static std::shared_ptr<QBNavgationbar> initwithHeadView(const std::shared_ptr<pf::View>& headView,
                                                            const pf::Rect& frame);
    // A plain bar without title or buttons.
    static std::shared_ptr<QBNavgationbar> initWithFrame(const pf::Rect& frame);

    // Building operations, each adding one part.
    void setBarBgWithType(int type);
    void loadTitleLabelWithText(const std::optional<std::string>& text, const pf::Color& textColor);
    void loadLeftBarButtonWithImage(pf::ImagePtr image);
    void loadRightBarButtonWithImage(pf::ImagePtr image);
    void loadChangeFontSizeView();
    void showSearchButton();
    void showCategoryTitleWithTitles(const std::vector<std::string>& titles);
    void showCategoryTitleWithTitles(const std::vector<std::string>& titles, double showWidth, double spaceWidth);

    // Actions: each runs its block when set.
    void leftButtonClick();
    void rightButtonClick();
    void searchButtonClick();
    void leftFontButtonClick();
    void rightFontButtonClick();

    // Passed on to the strip (nothing without one).
    void changeCurrentSelectedIndex(int index);
    void singleButtonViewDidClickAtIndex(int index, const std::string& selectedTitle) override;
    // The tablet tab header's zones.
    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;

    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    std::weak_ptr<QBNavgationbarDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<QBNavgationbarDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<pf::View>& headView() const { return m_headView; }
    const std::shared_ptr<SingleButtonsView>& singleButton() const { return m_singleButton; }
    const std::vector<pf::Rect>& indicatorFrameArray() const { return m_indicatorFrameArray; }

    const Block& leftButtonBlock() const { return m_leftButtonBlock; }
    void setLeftButtonBlock(Block b) { m_leftButtonBlock = std::move(b); }
    const Block& rightButtonBlock() const { return m_rightButtonBlock; }
    void setRightButtonBlock(Block b) { m_rightButtonBlock = std::move(b); }
    const Block& searchButtonBlock() const { return m_searchButtonBlock; }
    void setSearchButtonBlock(Block b) { m_searchButtonBlock = std::move(b); }
    const Block& changeBigFontButtonBlock() const { return m_changeBigFontButtonBlock; }
    void setChangeBigFontButtonBlock(Block b) { m_changeBigFontButtonBlock = std::move(b); }
    const Block& changeSmallFontButtonBlock() const { return m_changeSmallFontButtonBlock; }
    void setChangeSmallFontButtonBlock(Block b) { m_changeSmallFontButtonBlock = std::move(b); }

private:
    void loadTabHeader(int selectedIndex, bool backBarButtonIsShow);
    std::shared_ptr<pf::Button> barButton(const pf::Rect& frame, const char* name, void (QBNavgationbar::*action)());

    std::shared_ptr<pf::Label> m_titleLabel;
    std::weak_ptr<QBNavgationbarDelegate> m_delegate;
    std::shared_ptr<pf::View> m_headView;
    std::shared_ptr<SingleButtonsView> m_singleButton;
    std::vector<pf::Rect> m_indicatorFrameArray;
    Block m_leftButtonBlock;
    Block m_rightButtonBlock;
    Block m_searchButtonBlock;
    Block m_changeBigFontButtonBlock;
    Block m_changeSmallFontButtonBlock;
};
