/*
 * Runs the share sheet. initWithShareTitlesArray builds a transparent full-screen cover and a
 * white panel parked just below the visible area, then lays out one button and label per title
 * and, on the phone only, a close button. showInView makes the sheet opaque, adds it and animates
 * the panel up. A title button's position in m_buttons goes to the delegate before the fade-out;
 * the close button and touches outside the panel only dismiss. Tablet geometry uses fixed 1024 x
 * 768 sizes, while the phone uses the main screen's bounds.
 */
#include "account/QBShareView.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/Overlays.h"

#include <algorithm>

namespace {

constexpr double kPadWidth = 1024;
constexpr double kPadHeight = 768;
constexpr double kPadPanelWidth = 320;
constexpr double kPadColumn = 80;

// The tablet frame is fixed; the phone frame is the main screen's bounds at the origin.
pf::Rect sheetFrame() {
    if (pf::isPad()) return {0, 0, kPadWidth, kPadHeight};
    const pf::Rect screen = pf::Screen::mainScreen().bounds();
    return {0, 0, screen.width(), screen.height()};
}

} // namespace

// An exact match over the eight known titles. An unknown title gives an empty name, and its button
// is then left without a picture.
std::string QBShareView::pictureNameForTitle(const std::string& title) {
    static const std::pair<const char*, const char*> kPictures[] = {
        {"QQ好友", "share_platform_qqfriends"}, {"QQ空间", "share_platform_qzone"},
        {"微信好友", "share_platform_wechat"},  {"微信朋友圈", "share_platform_wechattimeline"},
        {"新浪微博", "share_platform_sina"},    {"举报", "share_report"},
        {"保存到相册", "share_save_image"},     {"用邮件发送", "share_send_mail"},
    };
    for (const auto& [known, picture] : kPictures)
        if (title == known) return picture;
    return {};
}

std::shared_ptr<QBShareView> QBShareView::initWithShareTitlesArray(const std::vector<std::string>& titles) {
    const pf::Rect frame = sheetFrame();
    auto sheet = std::make_shared<QBShareView>(Token{}, frame);
    sheet->setName("shareView");
    // Stays invisible until showInView sets alpha to 1.
    sheet->setAlpha(0);
    sheet->setBackgroundColor(pf::Color::black().withAlpha(0.2));

    const bool pad = pf::isPad();
    // The panel starts just below the visible area: on the phone at y equal to the sheet height,
    // full width; on the tablet at y 768, x (1024 - 320) / 2 = 352.
    sheet->m_panel =
        pad ? pf::View::create({(kPadWidth - kPadPanelWidth) / 2, kPadHeight, kPadPanelWidth, kPanelHeight})
            : pf::View::create({0, frame.height(), frame.width(), kPanelHeight});
    sheet->m_panel->setBackgroundColor(pf::Color::whiteColor());
    if (pad) sheet->m_panel->layer().setCornerRadius(10);
    // The buttons and labels go into m_panel, so the panel must exist first.
    sheet->setUpShareContentViewWithTitlesArray(titles);

    if (!pad) {
        const double panelWidth = sheet->m_panel->frame().width();
        sheet->m_closeButton = pf::Button::create(
            pf::ButtonType::Custom, {(panelWidth - 20) / 2, kPanelHeight - kButtonSize - 10, kButtonSize, kButtonSize});
        sheet->m_closeButton->setBackgroundImage(pf::Image::named(kClosePicture));
        sheet->m_closeButton->setAccessibilityLabel("关闭");
        sheet->m_closeButton->addTarget(sheet, &QBShareView::cancelButtonClick, pf::ControlEvent::TouchUpInside);
        sheet->m_panel->addSubview(sheet->m_closeButton);
    }
    sheet->addSubview(sheet->m_panel);
    return sheet;
}

QBShareView::~QBShareView() { m_delegate.reset(); }

void QBShareView::setUpShareContentViewWithTitlesArray(const std::vector<std::string>& titles) {
    const bool pad = pf::isPad();
    // A column is 80 points on the tablet and a quarter of the screen width on the phone, for
    // example 93.75 on a 375-point screen.
    const double column = pad ? kPadColumn : sheetFrame().width() / 4;
    for (size_t i = 0; i < titles.size(); ++i) {
        // At the fifth title the column counter restarts, so the second row begins under the first
        // column.
        if (i == 4) m_index = 0;
        // Centres the button in its column: index 1 with 80-point columns gives 80 + 40 - 20 =
        // 100.
        const double x = column * m_index + column / 2 - kButtonSize / 2;
        // Titles 0 to 3 go in the first row (y 15 on phone, 30 on tablet) and the rest in the
        // second (85 or 100).
        const double y = i <= 3 ? (pad ? 30 : 15) : (pad ? 100 : 85);
        auto button = pf::Button::create(pf::ButtonType::Custom, {x, y, kButtonSize, kButtonSize});
        const std::string picture = pictureNameForTitle(titles[i]);
        if (!picture.empty()) button->setBackgroundImage(pf::Image::named(picture));
        button->setAccessibilityLabel(titles[i]);
        // Every button shares one handler, which finds the tapped button by identity in m_buttons.
        button->addTarget(sharedSelf<QBShareView>(), &QBShareView::buttonsDidClick, pf::ControlEvent::TouchUpInside);
        m_panel->addSubview(button);
        m_buttons.push_back(button);

        // A 50-wide label starting 5 left of the 40-wide button is centred under it, 5 points
        // below.
        auto label = pf::Label::create({x - 5, y + kButtonSize + 5, 50, 10});
        label->setBackgroundColor(pf::Color::clear());
        label->setText(titles[i]);
        label->setFont(pf::Font::systemFont(10));
        label->setTextAlignment(pf::TextAlignment::Center);
        m_panel->addSubview(label);
        m_labels.push_back(label);
        ++m_index;
    }
}

void QBShareView::showInView(const std::shared_ptr<pf::View>& view) {
    if (!view) return;
    setAlpha(1);
    // sharedSelf needs the sheet to be held by a shared_ptr already, which
    // initWithShareTitlesArray ensures through make_shared.
    view->addSubview(sharedSelf<QBShareView>());
    const std::weak_ptr<pf::View> panel = m_panel;
    const double height = bounds().height();
    pf::View::animate(kAnimationDuration, [panel, height] {
        auto p = panel.lock();
        if (!p) return;
        pf::Rect frame = p->frame();
        // Tablet target y is (768 - 200) / 2 = 284; phone target is height - 200, for example 368
        // on a 568-point screen.
        frame.origin.y = pf::isPad() ? (kPadHeight - kPanelHeight) / 2 : height - kPanelHeight;
        p->setFrame(frame);
    });
}

void QBShareView::dismiss() { overlay::fadeOutAndRemove(sharedSelf<QBShareView>(), kAnimationDuration); }

void QBShareView::buttonsDidClick(pf::Button& sender) {
    // The sheet may be the delegate's last holder: keep it until it has closed.
    auto self = sharedSelf<QBShareView>();
    // Buttons were pushed in title order, so the offset found here is the title's index in the
    // array the sheet was made with.
    const auto at = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const auto& b) { return b.get() == &sender; });
    if (at == m_buttons.end()) return;
    // With no live delegate, or one that does not answer, the tap only dismisses.
    if (auto delegate = m_delegate.lock(); delegate && delegate->answersShareViewDidSelecte())
        delegate->shareViewDidSelecteWithButtonIndex(*this, static_cast<int>(at - m_buttons.begin()));
    dismiss();
}

void QBShareView::cancelButtonClick() { dismiss(); }

void QBShareView::touchesBegan(const pf::TouchSet& touches, const pf::Event*) {
    if (touches.empty()) return;
    // The location is taken in the sheet's own coordinates, so touches inside the panel's frame
    // are ignored.
    if (!m_panel->frame().contains(touches.anyObject().locationInView(this))) dismiss();
}
