#pragma once
// The category strip: a row of title buttons, each on a pill-shaped background, the selected
// pill at alpha 0.5. The row scrolls sideways when the titles do not fit and is centred when
// there are three or fewer.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "widgets/SingleButtonsViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class SingleButtonsView : public pf::View, public pf::ScrollViewDelegate {
public:
    static constexpr int kPillTagBase = 10000;
    static constexpr double kSelectedAlpha = 0.5;

    SingleButtonsView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    static std::shared_ptr<SingleButtonsView> initWithFrame(const pf::Rect& frame,
                                                            const std::vector<std::string>& titles, double spaceWidth);

    std::weak_ptr<SingleButtonsViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<SingleButtonsViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Selects a pill from outside and scrolls it into view; the delegate is not told.
    void changeCurrentSelectedIndex(int index);
    // The buttons' action.
    void touchUpInside(pf::Button& sender);

    // The edge arrows. The strip makes none of its own and is not its scroll view's delegate,
    // so these only act for an owner that wires them up.
    void promptLeftImageViewClick();
    void promptRightImageViewClick();
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

    const std::shared_ptr<pf::ScrollView>& myScrollView() const { return m_myScrollView; }
    double space() const { return m_space; }
    const std::vector<double>& buttonFrameXArray() const { return m_buttonFrameXArray; }
    const std::vector<double>& buttonWidthArray() const { return m_buttonWidthArray; }
    double firstWidth() const { return m_firstWidth; }
    double lastWidth() const { return m_lastWidth; }
    const std::shared_ptr<pf::ImageView>& promptLeftImageView() const { return m_promptLeftImageView; }
    void setPromptLeftImageView(std::shared_ptr<pf::ImageView> v) { m_promptLeftImageView = std::move(v); }
    const std::shared_ptr<pf::ImageView>& promptRightImageView() const { return m_promptRightImageView; }
    void setPromptRightImageView(std::shared_ptr<pf::ImageView> v) { m_promptRightImageView = std::move(v); }

    // The index of the pill shown selected, or -1.
    int selectedIndex() const;

private:
    void build(const std::vector<std::string>& titles, double spaceWidth);
    void markSelected(int index);

    std::weak_ptr<SingleButtonsViewDelegate> m_delegate;
    std::shared_ptr<pf::ScrollView> m_myScrollView;
    double m_space = 0;
    std::vector<double> m_buttonFrameXArray;
    std::vector<double> m_buttonWidthArray;
    double m_firstWidth = 0;
    double m_lastWidth = 0;
    std::shared_ptr<pf::ImageView> m_promptLeftImageView;
    std::shared_ptr<pf::ImageView> m_promptRightImageView;
};
