/*
 * Builds the tablet top bar and, on request, its category strip, placing both by system version.
 * Taps on the strip come back to the bar and are passed to the bar's delegate, which the bar holds
 * weakly.
 */
#include "shell/QBiPadTopBar.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr const char* kTopBarPicture = "topBarImage.png";

// The frames below shift by 20 points on this test. From 7.0 on, the bar sits at y 20 with its
// picture at its top. Before 7.0, the bar starts 20 points above the screen and the picture is
// pushed 20 down inside it, so the picture shows at the screen's top.
bool topBarFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

} // namespace

std::shared_ptr<QBiPadTopBar> QBiPadTopBar::create() {
    const bool seven = topBarFromSeven();
    auto bar = std::make_shared<QBiPadTopBar>(Token{}, pf::Rect(108, seven ? 20 : -20, 916, 50));
    bar->setBackgroundColor(pf::Color::black());
    bar->setUserInteractionEnabled(true);
    auto picture = pf::ImageView::create({0, seven ? 0.0 : 20.0, 916, 50});
    picture->setImage(pf::Image::named(kTopBarPicture));
    picture->setUserInteractionEnabled(true);
    bar->addSubview(picture);
    return bar;
}

void QBiPadTopBar::showCategoryWithTitlesArray(const std::vector<std::string>& titles) {
    // The strip is 12 points into the bar from 7.0 on and 32 points before. This is the same
    // 20-point difference that the picture's frame has.
    const pf::Rect frame(520, topBarFromSeven() ? 12 : 32, 320, 28);
    m_buttonsView = SingleButtonsView::initWithFrame(frame, titles, 14);
    // The bar makes itself the strip's delegate, so taps on the strip come back through
    // singleButtonViewDidClickAtIndex.
    m_buttonsView->setDelegate(std::static_pointer_cast<SingleButtonsViewDelegate>(sharedSelf<QBiPadTopBar>()));
    addSubview(m_buttonsView);
}

void QBiPadTopBar::changeCurrentSelectedIndex(int index) {
    // Does nothing before a strip has been shown.
    if (m_buttonsView) m_buttonsView->changeCurrentSelectedIndex(index);
}

void QBiPadTopBar::singleButtonViewDidClickAtIndex(int index, const std::string& selectedTitle) {
    // Nothing is sent once the delegate has been freed.
    if (auto d = m_delegate.lock()) d->categoryButtonDidClickAtIndex(index, selectedTitle);
}
