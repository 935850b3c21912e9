/*
 * Builds and runs a fixed-size strip of buttons, one per title. initWithTitleArray or
 * setTitleArray stores the titles, and loadSubViewWithTitleArray rebuilds the buttons. Each button
 * holds an icon, a label and, on every button but the last, a separator. A tap reaches butAction,
 * which repaints the old and new buttons through paint, hides the separators and reports the
 * chosen index to the weakly held delegate. initSegment undoes the choice and shows the separators
 * again. Entry i of m_buttons and m_titles belongs to title i, and m_index is -1 while nothing is
 * chosen.
 */
#include "content/tablet/QBMovieSegmentView.h"

#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"

std::shared_ptr<QBMovieSegmentView> QBMovieSegmentView::initWithTitleArray(const std::vector<std::string>& titles) {
    // The view always starts at the class's fixed size. Button widths below come from kWidth, not
    // from the frame, so a later resize does not rescale the buttons.
    auto view = std::make_shared<QBMovieSegmentView>(Token{}, pf::Rect{0, 0, kWidth, kHeight});
    view->setBackgroundColor(QBUtil::colorWithRed(51, 51, 51));
    view->m_titleArray = titles;
    // An empty list leaves the strip bare. A later setTitleArray with any titles differs from the
    // stored empty list, so it builds the buttons.
    if (!titles.empty()) view->loadSubViewWithTitleArray(titles);
    return view;
}

void QBMovieSegmentView::setTitleArray(const std::vector<std::string>& titles) {
    // Equal titles skip the rebuild, so the current choice and its colours survive.
    if (titles == m_titleArray) return;
    m_titleArray = titles;
    loadSubViewWithTitleArray(titles);
}

void QBMovieSegmentView::loadSubViewWithTitleArray(const std::vector<std::string>& titles) {
    // Old subviews are detached before the vectors are cleared. Clearing first would drop the only
    // handles and leave the old buttons on screen.
    for (const auto& b : m_buttons) b->removeFromSuperview();
    for (const auto& s : m_separators) s->removeFromSuperview();
    m_buttons.clear();
    m_titles.clear();
    m_separators.clear();
    // A rebuild drops the choice. New buttons are created in the same grey that paint uses for
    // unselected buttons, so none looks chosen.
    m_index = -1;
    if (titles.empty()) return;
    // All buttons have equal width: with 4 titles each one is 916 / 4 = 229 points wide.
    const double w = kWidth / static_cast<double>(titles.size());
    const pf::Font font = pf::Font::systemFont(17);
    auto icon = pf::Image::named(kPlayPicture);
    // A missing icon counts as zero size, so only the text is centred, after the 10-point gap.
    const pf::Size iconSize = icon ? icon->size() : pf::Size{0, 0};
    auto self = sharedSelf<QBMovieSegmentView>();
    for (size_t i = 0; i < titles.size(); ++i) {
        const int n = static_cast<int>(i);
        auto button = pf::Button::create(pf::ButtonType::Custom, {w * static_cast<double>(i), 0, w, kHeight});
        button->setBackgroundColor(QBUtil::colorWithRed(51, 51, 51));
        button->setTag(kButtonTag + n);
        button->setAccessibilityLabel(titles[i]);
        button->addTarget(self, &QBMovieSegmentView::butAction, pf::ControlEvent::TouchUpInside);
        const double textWidth = pf::TextMetric::width(titles[i], font);
        // Centres icon, 10-point gap and text as one block: w 229, a 20-wide icon and 80-wide text
        // give iconX = (229 - 110) / 2 = 59.5. Text wider than the button makes iconX negative.
        const double iconX = (w - (iconSize.width + 10 + textWidth)) / 2;
        auto iconView =
            pf::ImageView::create({iconX, (kHeight - iconSize.height) / 2, iconSize.width, iconSize.height});
        iconView->setImage(icon);
        button->addSubview(iconView);
        const double x = iconX + iconSize.width + 10;
        // The label starts after the icon and gap and stops 5 points short of the right edge; y
        // 23.5 centres its 17-point height in 64, since (64 - 17) / 2 = 23.5.
        auto label = pf::Label::create({x, 23.5, w - x - 5, 17});
        label->setTextAlignment(pf::TextAlignment::Left);
        label->setTextColor(pf::Color::whiteColor());
        label->setFont(font);
        label->setText(titles[i]);
        label->setTag(kTitleTag + n);
        button->addSubview(label);
        // Every button but the last gets a separator on its right edge, so m_separators holds one
        // entry fewer than m_buttons. Its tag uses the left button's index.
        if (i + 1 < titles.size()) {
            // Sits 1 point inside the button's right edge; y 15 centres the 34-point height in 64.
            auto separator = pf::View::create({w - 1, 15, 1, 34});
            separator->setBackgroundColor(QBUtil::colorWithRed(242, 81, 31));
            separator->setTag(kSeparatorTag + n);
            button->addSubview(separator);
            m_separators.push_back(separator);
        }
        addSubview(button);
        m_buttons.push_back(button);
        m_titles.push_back(label);
    }
}

// Indices past the button list are ignored, which also covers a strip with no titles.
void QBMovieSegmentView::paint(size_t button, bool selected) {
    if (button >= m_buttons.size()) return;
    m_buttons[button]->setBackgroundColor(selected ? QBUtil::colorWithRed(229, 228, 228)
                                                   : QBUtil::colorWithRed(51, 51, 51));
    m_titles[button]->setTextColor(selected ? QBUtil::colorWithRed(242, 81, 31) : pf::Color::whiteColor());
}

void QBMovieSegmentView::butAction(pf::Button& sender) {
    // Button tags start at kButtonTag, so subtracting it gives back the title's position. A
    // negative result is never painted.
    const int chosen = sender.tag() - kButtonTag;
    // Tapping the chosen button again does nothing and sends nothing to the delegate.
    if (chosen == m_index) return;
    if (m_index >= 0) paint(static_cast<size_t>(m_index), false);
    m_index = chosen;
    // With two or more titles, all separators hide while any choice stands.
    if (m_titleArray.size() > 1)
        for (const auto& s : m_separators) s->setHidden(true);
    if (chosen >= 0) paint(static_cast<size_t>(chosen), true);
    // The delegate is held weakly; once it is gone a tap only repaints.
    if (auto delegate = m_deleagte.lock()) delegate->qbmovieSegmentDidSelectRowAtIndex(chosen);
}

void QBMovieSegmentView::initSegment() {
    // A strip with no titles has nothing to reset.
    if (m_titleArray.empty()) return;
    if (m_index >= 0) paint(static_cast<size_t>(m_index), false);
    if (m_titleArray.size() > 1)
        for (const auto& s : m_separators) s->setHidden(false);
    // After this, a tap on any button, including the one chosen before, counts as a new choice and
    // reaches the delegate.
    m_index = -1;
}
