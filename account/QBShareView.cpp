#include "account/QBShareView.h"

#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <algorithm>

std::string QBShareView::pictureNameForTitle(const std::string& title) {
    if (title == "QQ好友") return "share_platform_qqfriends";
    if (title == "QQ空间") return "share_platform_qzone";
    if (title == "微信好友") return "share_platform_wechat";
    if (title == "微信朋友圈") return "share_platform_wechattimeline";
    if (title == "新浪微博") return "share_platform_sina";
    return {};
}

std::shared_ptr<QBShareView> QBShareView::initWithShareTitlesArray(const std::vector<std::string>& titles) {
    auto sheet = std::make_shared<QBShareView>(Token{}, pf::Rect{0, 0, 320, 568});
    sheet->m_titles = titles;
    sheet->setName("shareView");

    // The backdrop is a button, so a tap outside the panel closes the sheet.
    auto backdrop = pf::Button::create(pf::ButtonType::Custom, sheet->bounds());
    backdrop->setName("shareBackdrop");
    backdrop->setBackgroundColor(pf::Color::black().withAlpha(0.4));
    backdrop->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    backdrop->addTarget(sheet, &QBShareView::dismiss, pf::ControlEvent::TouchUpInside);
    sheet->addSubview(backdrop);

    const double w = sheet->bounds().width();
    sheet->m_panel = pf::View::create({0, sheet->bounds().height() - kPanelHeight, w, kPanelHeight});
    sheet->m_panel->setBackgroundColor(QBUtil::colorWithRed(243, 243, 243));
    sheet->m_panel->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
    sheet->addSubview(sheet->m_panel);

    const double count = static_cast<double>(std::max<size_t>(titles.size(), 1));
    const double slot = w / count;
    for (size_t i = 0; i < titles.size(); ++i) {
        const double x = slot * static_cast<double>(i) + (slot - kButtonSize) / 2;
        auto button = pf::Button::create(pf::ButtonType::Custom, {x, 20, kButtonSize, kButtonSize});
        button->setTag(static_cast<int>(i));
        const std::string picture = pictureNameForTitle(titles[i]);
        if (!picture.empty()) button->setImage(pf::Image::named(picture));
        button->setAccessibilityLabel(titles[i]);
        button->addTarget(sheet, &QBShareView::buttonClick, pf::ControlEvent::TouchUpInside);
        sheet->m_panel->addSubview(button);
        sheet->m_buttons.push_back(button);
        auto label = pf::Label::create({slot * static_cast<double>(i), 64, slot, 16});
        label->setText(titles[i]);
        label->setFont(pf::Font::systemFont(11));
        label->setTextColor(QBUtil::colorWithRed(80, 80, 80));
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setBackgroundColor(pf::Color::clear());
        sheet->m_panel->addSubview(label);
    }

    auto cancel = pf::Button::create(pf::ButtonType::Custom, {20, kPanelHeight - 50, w - 40, 36});
    cancel->setTitle(kCancelTitle);
    cancel->setTitleColor(QBUtil::colorWithRed(45, 45, 45));
    cancel->setBackgroundColor(pf::Color::whiteColor());
    cancel->setAutoresizingMask(pf::Autoresizing::FlexibleWidth);
    cancel->addTarget(sheet, &QBShareView::dismiss, pf::ControlEvent::TouchUpInside);
    sheet->m_panel->addSubview(cancel);
    return sheet;
}

void QBShareView::showInView(const std::shared_ptr<pf::View>& view) {
    if (!view) return;
    setFrame(view->bounds());
    view->addSubview(sharedSelf<QBShareView>());
}

void QBShareView::dismiss() { removeFromSuperview(); }

void QBShareView::buttonClick(pf::Button& sender) {
    // The sheet may be the delegate's last holder: keep it until it has closed.
    auto self = sharedSelf<QBShareView>();
    if (auto delegate = m_delegate.lock()) delegate->shareViewDidSelecteWithButtonIndex(*this, sender.tag());
    dismiss();
}
