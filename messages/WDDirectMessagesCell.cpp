/*
 * Builds and fills one table cell of a two-person letter conversation; each cell is built for one
 * row type: own, partner or separator. initWithStyle creates the avatar, the coloured bubble with
 * its label, and the date label, then places them for that type. assignmentCellWithInfo later
 * fills in a row's text. It measures the text, places the label and bubble through layoutFor, and
 * sets the cell's own height so the table can read it back. layoutFor is static, so the same
 * numbers hold for any cell built with the same width and type.
 */
#include "messages/WDDirectMessagesCell.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetric.h"
#include "widgets/QBDirectImage.h"

std::shared_ptr<WDDirectMessagesCell> WDDirectMessagesCell::initWithStyle(pf::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier, int type,
                                                                          bool isIpad) {
    auto cell = std::make_shared<WDDirectMessagesCell>(Token{}, style, reuseIdentifier);
    cell->m_type = type;
    // The starting height of 44 is only a placeholder. assignmentCellWithInfo replaces it with the
    // height the row's content needs.
    cell->m_width = pf::isPad() ? (isIpad ? 500 : 450) : pf::Environment::current().device().screenWidth;
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(pf::Color::clear());
    cell->setFrame({0, 0, cell->m_width, 44});
    auto content = cell->contentView();

    // Under the avatar, which covers the part of the bubble it overlaps.
    cell->m_contextView = pf::View::create();
    cell->m_contextView->setName("contextView");
    cell->m_contextView->layer().setCornerRadius(4);
    cell->m_contextView->setClipsToBounds(true);
    content->addSubview(cell->m_contextView);
    cell->m_contextLabel = pf::Label::create();
    cell->m_contextLabel->setName("contextLabel");
    cell->m_contextLabel->setNumberOfLines(0);
    cell->m_contextLabel->setLineBreakMode(pf::LineBreakMode::WordWrap);
    cell->m_contextLabel->setFont(pf::Font::systemFont(16));
    cell->m_contextLabel->setTextColor(pf::Color::whiteColor());
    cell->m_contextView->addSubview(cell->m_contextLabel);
    // This avatar position is the partner's, at the left. The kOwn case below moves it to 65
    // points from the right edge.
    cell->m_headView = QBDirectImage::initWithFrame({15, 15, 50, 50});
    cell->m_headView->setName("headView");
    content->addSubview(cell->m_headView);
    cell->m_dateLabel = pf::Label::create();
    cell->m_dateLabel->setName("dateLabel");
    cell->m_dateLabel->setFont(pf::Font::systemFont(15));
    cell->m_dateLabel->setTextAlignment(pf::TextAlignment::Center);
    cell->m_dateLabel->setTextColor(QBUtil::colorWithRed(11, 11, 11, 0.2));
    content->addSubview(cell->m_dateLabel);

    switch (type) {
    case WDDirectMessages::kOwn:
        cell->m_headView->setFrame({cell->m_width - 65, 15, 50, 50});
        cell->m_contextView->setBackgroundColor(QBUtil::colorWithRed(208, 47, 32));
        break;
    case WDDirectMessages::kPartner:
        cell->m_contextView->setBackgroundColor(QBUtil::colorWithRed(152, 158, 168));
        break;
    default:
        cell->m_headView->setHidden(true);
        cell->m_contextView->setHidden(true);
        cell->m_contextLabel->setHidden(true);
        // A separator shows only the date, across the full width. Its row height therefore comes
        // out as kSeparatorHeight.
        cell->m_dateLabel->setFrame({0, 0, cell->m_width, kSeparatorHeight});
        break;
    }
    return cell;
}

// Example for kOwn with the avatar at (310, 15) and text 120×40: the label goes to {10, 10, 120,
// 40} and the bubble to {170, 20, 165, 60}. The height comes out as 20 + 60 + 20 = 100. The
// bubble's right edge is at 335, so the avatar covers its last 25 points. For kPartner the bubble
// starts at avatar.x + 25, and the label sits 30 in, which clears the 50-point avatar.
WDDirectMessagesCell::Layout WDDirectMessagesCell::layoutFor(int type, pf::Point avatar, pf::Size text) {
    Layout l;
    l.label = {type == WDDirectMessages::kPartner ? 30.0 : 10.0, 10, text.width, text.height};
    const double bubbleWidth = text.width + 45;
    const double bubbleHeight = text.height + 20;
    l.bubble = type == WDDirectMessages::kOwn
                   ? pf::Rect{avatar.x - text.width - 20, avatar.y + 5, bubbleWidth, bubbleHeight}
                   : pf::Rect{avatar.x + 25, avatar.y + 4, bubbleWidth, bubbleHeight};
    l.height = l.bubble.y() + l.bubble.height() + 20;
    return l;
}

void WDDirectMessagesCell::labelSizeToFitWithType(int type) {
    // The width is capped at kTextWidth and the height is left effectively unbounded, so long text
    // wraps into more lines instead of being cut off.
    m_textSize = pf::TextMetric::size(m_contextLabel->text(), m_contextLabel->font(), {kTextWidth, 1e9},
                                      pf::LineBreakMode::WordWrap);
    m_contextLabel->setFrame(layoutFor(type, m_headView->frame().origin, m_textSize).label);
}

void WDDirectMessagesCell::assignmentCellWithInfo(const WDDirectMessages& info, int type) {
    m_headView->setImageUrl(info.singerimgurl);
    // A missing msgtext is shown as an empty string instead of leaving the label's old text in
    // place.
    m_contextLabel->setText(QBServer::shownText(info.msgtext.value_or("")));
    m_dateLabel->setText(info.createtime);
    double height = 0;
    // Only bubble rows use layoutFor. Any other type takes its height from the date label's frame
    // set in initWithStyle.
    if (type == WDDirectMessages::kOwn || type == WDDirectMessages::kPartner) {
        labelSizeToFitWithType(type);
        const Layout l = layoutFor(type, m_headView->frame().origin, m_textSize);
        m_contextView->setFrame(l.bubble);
        height = l.height;
    } else {
        m_dateLabel->setText(info.createtime);
        height = m_dateLabel->frame().y() + m_dateLabel->frame().height();
    }
    // Only the height changes. The controller's height callback reads it back after calling this
    // method.
    const pf::Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
}
