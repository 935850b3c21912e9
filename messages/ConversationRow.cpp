#include "messages/ConversationRow.h"

#include "messages/MessageRowText.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <utility>

ConversationRow::ConversationRow(Token token, std::string identifier)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(identifier)) {}

void ConversationRow::addFace(const pf::Rect& frame) {
    m_faceImageView = pf::ImageView::create(frame);
    m_faceImageView->setName("faceImageView");
    m_faceImageView->layer().setCornerRadius(frame.width() / 2);
    m_faceImageView->setClipsToBounds(true);
    contentView()->addSubview(m_faceImageView);
}

std::string ConversationRow::ecodingEmojiWithString(const std::string& text) { return MessageRowText::shown(text); }

std::string ConversationRow::timeText(const std::string& createtime) { return MessageRowText::time(createtime); }

std::string ConversationRow::countText(const std::string& unreadlettercount) {
    return std::to_string(static_cast<int32_t>(pf::integer(pf::Value(unreadlettercount))));
}

void ConversationRow::setInfo(SixinInfo info) {
    m_info = std::move(info);
    m_faceImageView->setImageWithURL(m_info.singerimgurl, pf::Image::named("user_header_default.png"));
    m_userNameLabel->setText(m_info.singername);
    m_time->setText(timeText(m_info.createtime));
    m_takeLabel->setText(ecodingEmojiWithString(m_info.msgtext));
    m_sixinNumberLabel->setText(countText(m_info.unreadlettercount));
    fitBadge();
}
