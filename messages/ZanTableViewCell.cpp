/*
 * Builds the like card in code and fills it from a ZanInfo. loadFromLayout places the avatar,
 * name, time, two inert icons, title and a three-line text at fixed offsets, and derives their
 * widths from the list width. setInfo then copies each field into its view, passing the time and
 * topic texts through MessageRowText. An optional avatar button forwards taps to a stored block.
 */
#include "messages/ZanTableViewCell.h"

#include "data/QBUtil.h"
#include "messages/MessageRowText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZanTableViewCell::ZanTableViewCell(Token token) : pf::TableViewCell(token, pf::TableViewCellStyle::Default, kIdentifier) {}

std::shared_ptr<ZanTableViewCell> ZanTableViewCell::loadFromLayout(double width) {
    auto cell = std::make_shared<ZanTableViewCell>(Token{});
    // The height is always kHeight; only the width changes between phone and tablet.
    cell->setFrame({0, 0, width, kHeight});
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(pf::Color::whiteColor());
    const auto& content = cell->contentView();

    cell->m_faceImageView = pf::ImageView::create({12, 12, 46, 46});
    cell->m_faceImageView->setName("faceImageView");
    // Out of the layout file the avatar is a circle.
    cell->m_faceImageView->setClipsToBounds(true);
    // Half the 46-point width, 23, turns the square view into a circle.
    cell->m_faceImageView->layer().setCornerRadius(cell->m_faceImageView->frame().width() / 2);
    content->addSubview(cell->m_faceImageView);

    // The name stops 160 points short of the right edge to leave room for the icons. At width 500
    // it is 340 wide.
    cell->m_userName = pf::Label::create({68, 14, width - 160, 20});
    cell->m_userName->setName("userName");
    cell->m_userName->setFont(pf::Font::systemFont(15));
    cell->m_userName->setTextColor(QBUtil::colorWithRed(41, 41, 41));
    content->addSubview(cell->m_userName);

    cell->m_time1 = pf::Label::create({68, 38, 120, 16});
    cell->m_time1->setName("time_1");
    cell->m_time1->setFont(pf::Font::systemFont(12));
    cell->m_time1->setTextColor(QBUtil::colorWithRed(143, 143, 143));
    content->addSubview(cell->m_time1);

    // The two icons are placed from the right edge. At width 500 their x is 416 and 454, each 30
    // wide.
    cell->m_zanBtn = pf::Button::create(pf::ButtonType::Custom, {width - 84, 20, 30, 24});
    cell->m_zanBtn->setName("zanBtn");
    cell->m_zanBtn->setImage(pf::Image::named("user_Iphone_xihuan"));
    // Interaction is turned off, so these icons only show and take no taps.
    cell->m_zanBtn->setUserInteractionEnabled(false);
    content->addSubview(cell->m_zanBtn);

    cell->m_commentBtn = pf::Button::create(pf::ButtonType::Custom, {width - 46, 20, 30, 24});
    cell->m_commentBtn->setName("commentBtn");
    cell->m_commentBtn->setImage(pf::Image::named("user_iphone_comment"));
    cell->m_commentBtn->setUserInteractionEnabled(false);
    content->addSubview(cell->m_commentBtn);

    // The title and text span the width less 12 points on each side. At width 500 that is 476.
    cell->m_titleLabel = pf::Label::create({12, 70, width - 24, 20});
    cell->m_titleLabel->setName("titleLabel");
    cell->m_titleLabel->setFont(pf::Font::boldSystemFont(15));
    cell->m_titleLabel->setTextColor(QBUtil::colorWithRed(41, 41, 41));
    content->addSubview(cell->m_titleLabel);

    cell->m_contentLabel = pf::Label::create({12, 96, width - 24, 52});
    cell->m_contentLabel->setName("contentLabel");
    cell->m_contentLabel->setFont(pf::Font::systemFont(14));
    cell->m_contentLabel->setTextColor(QBUtil::colorWithRed(105, 105, 105));
    // Up to three lines of topic text fit in the 52-point box.
    cell->m_contentLabel->setNumberOfLines(3);
    content->addSubview(cell->m_contentLabel);
    return cell;
}

std::string ZanTableViewCell::NSStringTransformation(const std::string& text) { return MessageRowText::shown(text); }

std::string ZanTableViewCell::timeText(const std::string& praisedate) { return MessageRowText::time(praisedate); }

void ZanTableViewCell::setInfo(ZanInfo info) {
    m_info = std::move(info);
    // The named default image is given along with the URL.
    m_faceImageView->setImageWithURL(m_info.praiseuserimgurl, pf::Image::named("user_header_default.png"));
    m_userName->setText(m_info.praiseusername);
    // timeText and NSStringTransformation only forward to MessageRowText, so their formatting
    // rules live there.
    m_time1->setText(timeText(m_info.praisedate));
    m_titleLabel->setText(NSStringTransformation(m_info.topic_title));
    m_contentLabel->setText(NSStringTransformation(m_info.topic_content));
}

void ZanTableViewCell::showheadiamgeButton() {
    // The button is built once; later calls leave the existing one in place.
    if (!m_headImageButton) {
        m_headImageButton = pf::Button::create(pf::ButtonType::Custom, m_faceImageView->frame());
        m_headImageButton->setName("cellHeadImageButton");
        m_headImageButton->setBackgroundColor(pf::Color::clear());
        // The weak capture keeps the action from holding the card alive.
        std::weak_ptr<ZanTableViewCell> weak = sharedSelf<ZanTableViewCell>();
        m_headImageButton->addAction(
            [weak](pf::Control&) {
                // Nothing happens when the card is gone or no block is set.
                if (auto me = weak.lock(); me && me->m_headImageButtonBlock) me->m_headImageButtonBlock();
            },
            pf::ControlEvent::TouchUpInside);
        contentView()->addSubview(m_headImageButton);
    }
}
