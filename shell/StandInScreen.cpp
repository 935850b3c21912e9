#include "shell/StandInScreen.h"

#include "platform/ui/Font.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBIPhoneTabbar.h"
#include "shell/QBiPadTopBar.h"

void StandInScreen::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(pf::Color::whiteColor());
    const pf::Rect b = root->bounds();
    // The label is 40 points high and centred vertically. For example, a 768-point-high view gives
    // 384 minus 20, which puts the label's top at y 364.
    m_nameLabel = pf::Label::create({0, b.height() / 2 - 20, b.width(), 40});
    m_nameLabel->setName("standInName");
    m_nameLabel->setFont(pf::Font::systemFont(17));
    m_nameLabel->setTextAlignment(pf::TextAlignment::Center);
    m_nameLabel->setText(className());
    root->addSubview(m_nameLabel);
}

void StandInScreen::addPhoneTabbar(int index) {
    auto root = view();
    // The bar's top is the view's height minus the bar's height, so the bar ends at the view's
    // bottom edge.
    root->addSubview(QBIPhoneTabbar::initWithOriginY(root->bounds().height() - QBIPhoneTabbar::barHeight(), index));
}

void StandInScreen::addPadBars(int row, bool topBar) {
    auto root = view();
    root->addSubview(CustomIPadTabView::initWithHighlightIndex(row));
    if (topBar) root->addSubview(QBiPadTopBar::create());
}
