/*
 * Lays out a system message as a title, a date and a scrolling text, one under the other. On the
 * phone they go straight into the view under the bar at screen width. On the tablet the bar is cut
 * to 500 points and they go into a white 500 by 768 bottomView kept behind the bar. viewWillAppear
 * and viewWillDisappear open and close an analytics page view whose names depend on the same
 * tablet flag.
 */
#include "messages/SystemMessageDetail.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "widgets/QBNavgationbar.h"

#include <algorithm>

namespace {

constexpr double kDetailTabletWidth = 500;
constexpr double kDetailTabletHeight = 768;

} // namespace

SystemMessageDetail::SystemMessageDetail(Token token, std::string barTitle, bool tablet)
    : MessageBarScreen(token, std::move(barTitle), false), m_tablet(tablet) {}

void SystemMessageDetail::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    // The labels take m_message's texts only in loadSubviews, so the message has to be in place
    // before the view loads.
    loadSubviews();
}

void SystemMessageDetail::loadSubviews() {
    const auto& device = pf::Environment::current().device();
    std::shared_ptr<pf::View> holder = view();
    // Leaves 25-point margins on each side. For example, a 375-wide screen gives 325 points of
    // width.
    double x = 25;
    double y = bar()->frame().height() + 25;
    double width = device.screenWidth - 50;
    if (m_tablet) {
        const pf::Rect barFrame = bar()->frame();
        bar()->setFrame({barFrame.x(), barFrame.y(), kDetailTabletWidth, barFrame.height()});
        m_bottomView = pf::View::create({0, 0, kDetailTabletWidth, kDetailTabletHeight});
        m_bottomView->setName("bottomView");
        m_bottomView->setBackgroundColor(pf::Color::whiteColor());
        view()->addSubview(m_bottomView);
        // bottomView is added after the bar and would hide it, so the bar is brought back to the
        // front.
        view()->bringSubviewToFront(bar().get());
        holder = m_bottomView;
        // On the tablet the top is a fixed 89 rather than the bar height plus 25.
        y = 89;
        width = m_bottomView->frame().width() - 50;
    }
    m_titleLabel = pf::Label::create({x, y, width, 0});
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setFont(pf::Font::systemFont(20));
    m_titleLabel->setTextColor(pf::Color::black());
    m_titleLabel->setBackgroundColor(pf::Color::clear());
    m_titleLabel->setNumberOfLines(100);
    m_titleLabel->setLineBreakMode(pf::LineBreakMode::WordWrap);
    m_titleLabel->setText(m_message.messageTitle);
    // Measures the height the wrapped title needs at this width; the 1e6 bound leaves the height
    // effectively unlimited.
    const double titleHeight = m_titleLabel->sizeThatFits({width, 1e6}).height;
    m_titleLabel->setFrame({x, y, width, titleHeight});
    holder->addSubview(m_titleLabel);

    // The date sits 15 points below the title and one point further right.
    m_dateLabel = pf::Label::create({x + 1, y + titleHeight + 15, width, 20});
    m_dateLabel->setName("dateLabel");
    m_dateLabel->setText(m_message.messageDateString);
    m_dateLabel->setTextColor(pf::Color::gray());
    m_dateLabel->setFont(pf::Font::systemFont(12));
    holder->addSubview(m_dateLabel);

    const double textTop = m_dateLabel->frame().maxY() + 15;
    // On the tablet the text reaches to 20 points above bottomView's bottom; for example, a
    // textTop of 150 gives 598. On the phone the height is the screen height minus 110 minus the
    // title height, so 667 with a 24-point title gives 533.
    const double textHeight = m_tablet ? m_bottomView->frame().height() - 20 - textTop
                                       : device.screenHeight - 60 - titleHeight - 20 - 30;
    // Clamped at 0 so a very tall title cannot produce a negative height. The text view extends 6
    // points past each margin.
    m_textView = pf::TextView::create({x - 6, textTop, width + 12, std::max(0.0, textHeight)});
    m_textView->setName("textView");
    m_textView->setEditable(false);
    m_textView->setBackgroundColor(pf::Color::clear());
    m_textView->setTextColor(pf::Color::black());
    m_textView->setFont(pf::Font::systemFont(15));
    m_textView->setText(m_message.messageDescription);
    holder->addSubview(m_textView);
}

void SystemMessageDetail::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(m_tablet ? "lumo_ipad_user_messagedetail_in"
                                                      : "lumo_iphone_message_detail_in");
    // The tablet leaves the status bar style as it is.
    if (!m_tablet) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void SystemMessageDetail::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(m_tablet ? "lumo_ipad_user_messagedetail_out"
                                                    : "lumo_iphone_message_detail_out");
}
