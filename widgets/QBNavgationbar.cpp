#include "widgets/QBNavgationbar.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "widgets/PictureTitles.h"

#include <iterator>

namespace {

bool modernSystem() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

double barWidth() { return pf::isPad() ? 1024 : pf::Screen::mainScreen().bounds().width(); }
double barHeight() { return modernSystem() ? 60 : 40; }
double titleY() { return modernSystem() ? 20 : 0; }
double fontControlY() { return modernSystem() ? 27.5 : 7.5; }
double stripY() { return modernSystem() ? 20 : 0; }

std::shared_ptr<pf::ImageView> layerView(const pf::Rect& frame, pf::ImagePtr image, const char* name) {
    auto view = pf::ImageView::create(frame);
    view->setName(name);
    view->setImage(std::move(image));
    return view;
}

constexpr double kStripHeight = 40;
constexpr double kStripSpacing = 14;

} // namespace

pf::Rect QBNavgationbar::barFrame() { return {0, 0, barWidth(), barHeight()}; }

std::shared_ptr<QBNavgationbar>
QBNavgationbar::initWithNavgationbarColorType(int type, bool showChangeFontButton,
                                              const std::optional<std::string>& titleText, bool showDefaultLeftButton,
                                              bool showDefaultRightButton) {
    auto bar = std::make_shared<QBNavgationbar>(Token{}, barFrame());
    bar->setBarBgWithType(type);
    if (showChangeFontButton) bar->loadChangeFontSizeView();
    bar->loadTitleLabelWithText(titleText, type == 0 ? pf::Color::rgb(51, 51, 51) : pf::Color::whiteColor());
    if (showDefaultLeftButton) {
        bar->loadLeftBarButtonWithImage(pf::Image::named(pf::isPad() ? "nav_left_button.png" : "user_iphone_back"));
    }
    if (showDefaultRightButton) bar->loadRightBarButtonWithImage(pf::Image::named("nav_right_button"));
    bar->setBackgroundColor(pf::Color::whiteColor());
    return bar;
}

std::shared_ptr<QBNavgationbar> QBNavgationbar::initWithBackgroundImage(pf::ImagePtr backgroundImage,
                                                                        bool showChangeFontButton,
                                                                        const std::optional<std::string>& titleText,
                                                                        pf::ImagePtr leftButtonImage,
                                                                        pf::ImagePtr rightButtonImage) {
    auto bar = std::make_shared<QBNavgationbar>(Token{}, barFrame());
    const bool hasBackground = backgroundImage != nullptr;
    if (hasBackground) {
        bar->addSubview(layerView(bar->bounds(), std::move(backgroundImage), "backgroundImageView"));
    } else {
        bar->setBarBgWithType(0);
    }
    if (showChangeFontButton) bar->loadChangeFontSizeView();
    bar->loadTitleLabelWithText(titleText, hasBackground ? pf::Color::whiteColor() : pf::Color::rgb(41, 41, 41));
    if (leftButtonImage) bar->loadLeftBarButtonWithImage(std::move(leftButtonImage));
    if (rightButtonImage) bar->loadRightBarButtonWithImage(std::move(rightButtonImage));
    return bar;
}

std::shared_ptr<QBNavgationbar> QBNavgationbar::initWithTabBarControllerSelectedIndex(int selectedIndex,
                                                                                      bool backBarButtonIsShow) {
    auto bar = std::make_shared<QBNavgationbar>(Token{}, pf::Rect{0, modernSystem() ? 23.5 : 3.5, barWidth(), 61});
    bar->loadTabHeader(selectedIndex, backBarButtonIsShow);
    return bar;
}

std::shared_ptr<QBNavgationbar> QBNavgationbar::initwithHeadView(const std::shared_ptr<pf::View>& headView,
                                                                 const pf::Rect&) {
    auto bar = std::make_shared<QBNavgationbar>(Token{}, barFrame());
    bar->m_headView = headView;
    if (headView) bar->addSubview(headView);
    return bar;
}

std::shared_ptr<QBNavgationbar> QBNavgationbar::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<QBNavgationbar>(Token{}, frame);
}

void QBNavgationbar::setBarBgWithType(int type) {
    if (type == 0) {
        setBackgroundColor(pf::Color::rgb(250, 250, 250));
        auto line = pf::View::create({0, bounds().height() - 1, bounds().width(), 1});
        line->setName("bottomLine");
        line->setBackgroundColor(pf::Color::rgb(217, 217, 217));
        addSubview(line);
    } else if (type == 1) {
        setBackgroundColor(pf::Color::rgb(254, 109, 52));
    } else {
        setBackgroundColor(pf::Color::black());
    }
}

void QBNavgationbar::loadTitleLabelWithText(const std::optional<std::string>& text, const pf::Color& textColor) {
    m_titleLabel = pf::Label::create({(bounds().width() - 200) / 2, titleY(), 200, 40});
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setBackgroundColor(pf::Color::clear());
    m_titleLabel->setTextAlignment(pf::TextAlignment::Center);
    m_titleLabel->setFont(pf::Font::boldSystemFont(17));
    m_titleLabel->setTextColor(textColor);
    m_titleLabel->setText(text.value_or(""));
    addSubview(m_titleLabel);
}

std::shared_ptr<pf::Button> QBNavgationbar::barButton(const pf::Rect& frame, const char* name,
                                                      void (QBNavgationbar::*action)()) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setName(name);
    button->addTarget(sharedSelf<QBNavgationbar>(), action, pf::ControlEvent::TouchUpInside);
    addSubview(button);
    return button;
}

void QBNavgationbar::loadLeftBarButtonWithImage(pf::ImagePtr image) {
    // The title label's y, as the bar has it (0 on a bar without a title).
    const double y = m_titleLabel ? m_titleLabel->frame().y() : 0;
    barButton({5, y + 3, 35, 30}, "leftButton", &QBNavgationbar::leftButtonClick)->setImage(std::move(image));
}

void QBNavgationbar::loadRightBarButtonWithImage(pf::ImagePtr image) {
    barButton({bounds().width() - 43, 24, 35, 30}, "rightButton", &QBNavgationbar::rightButtonClick)
        ->setImage(std::move(image));
}

void QBNavgationbar::loadChangeFontSizeView() {
    const pf::Rect picture{(bounds().width() - 59) / 2, fontControlY(), 62, 25};
    addSubview(layerView(picture, pf::Image::named("nav_font.png"), "fontSizeView"));
    barButton({picture.x(), picture.y(), 25, 25}, "leftFontButton", &QBNavgationbar::leftFontButtonClick);
    barButton({picture.x() + 62 - 25, picture.y(), 25, 25}, "rightFontButton", &QBNavgationbar::rightFontButtonClick);
}

void QBNavgationbar::showSearchButton() {
    const double w = bounds().width();
    const double h = bounds().height();
    addSubview(layerView({w - 50, h - 50, 50, 50}, pf::Image::named("search.png"), "searchImageView"));
    barButton({w - 43, h - 43, 43, 43}, "searchButton", &QBNavgationbar::searchButtonClick);
}

void QBNavgationbar::showCategoryTitleWithTitles(const std::vector<std::string>& titles) {
    showCategoryTitleWithTitles(titles, bounds().width(), kStripSpacing);
}

void QBNavgationbar::showCategoryTitleWithTitles(const std::vector<std::string>& titles, double showWidth,
                                                 double spaceWidth) {
    // A second strip replaces the first rather than piling up over it.
    if (m_singleButton) m_singleButton->removeFromSuperview();
    m_singleButton = SingleButtonsView::initWithFrame({0, stripY(), showWidth, kStripHeight}, titles, spaceWidth);
    m_singleButton->setName("singleButton");
    std::shared_ptr<SingleButtonsViewDelegate> self = sharedSelf<QBNavgationbar>();
    m_singleButton->setDelegate(self);
    addSubview(m_singleButton);
}

void QBNavgationbar::loadTabHeader(int selectedIndex, bool backBarButtonIsShow) {
    m_indicatorFrameArray = {
        {635, 0, 72, 61}, {707, 0, 73, 61}, {780, 0, 72, 61}, {852, 0, 73, 61}, {925, 0, 79, 61},
    };
    addSubview(layerView(bounds(), pf::Image::named("ipad_nav_bg.png"), "backgroundImageView"));
    if (selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < m_indicatorFrameArray.size()) {
        addSubview(layerView(m_indicatorFrameArray[static_cast<size_t>(selectedIndex)],
                             pf::Image::named("ipad_nav_selected.png"), "selectedImageView"));
    }
    addSubview(layerView(bounds(), pf::Image::named("ipad_nav_item.png"), "itemImageView"));
    const char* titles[] = {"我", "首页", "资讯", "直播", "互动"}; // as the picture draws them
    for (size_t i = 0; i < std::size(titles); ++i) PictureTitles::add(*this, m_indicatorFrameArray[i], titles[i]);
    if (backBarButtonIsShow) {
        auto back = barButton({20, 0, 61, 61}, "leftButton", &QBNavgationbar::leftButtonClick);
        back->setImage(pf::Image::named("ipad_nav_back.png"));
        back->setShowsTouchWhenHighlighted(true);
    }
    addSubview(layerView({backBarButtonIsShow ? 80.0 : 40.0, 0, 225, 61}, pf::Image::named("ipad_nav_mivo.png"),
                         "logoImageView"));
}

void QBNavgationbar::leftButtonClick() {
    if (auto block = m_leftButtonBlock) block();
}

void QBNavgationbar::rightButtonClick() {
    if (auto block = m_rightButtonBlock) block();
}

void QBNavgationbar::searchButtonClick() {
    if (auto block = m_searchButtonBlock) block();
}

void QBNavgationbar::leftFontButtonClick() {
    if (auto block = m_changeBigFontButtonBlock) block();
}

void QBNavgationbar::rightFontButtonClick() {
    if (auto block = m_changeSmallFontButtonBlock) block();
}

void QBNavgationbar::changeCurrentSelectedIndex(int index) {
    if (m_singleButton) m_singleButton->changeCurrentSelectedIndex(index);
}

void QBNavgationbar::singleButtonViewDidClickAtIndex(int index, const std::string& selectedTitle) {
    if (auto d = m_delegate.lock()) d->categoryButtonDidClickAtIndex(index, selectedTitle);
}

void QBNavgationbar::touchesBegan(const pf::TouchSet& touches, const pf::Event*) {
    if (!pf::isPad() || m_indicatorFrameArray.empty() || touches.empty()) return;
    const double x = touches.anyObject().locationInView(this).x;
    for (size_t i = 0; i < m_indicatorFrameArray.size(); ++i) {
        const pf::Rect& zone = m_indicatorFrameArray[i];
        if (zone.x() < x && x < zone.x() + zone.width()) {
            if (auto d = m_delegate.lock()) d->navgationbarSelectedAtIndex(static_cast<int>(i));
            return;
        }
    }
}
