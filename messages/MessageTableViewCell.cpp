#include "messages/MessageTableViewCell.h"

#include "data/QBUtil.h"
#include "forum/ForumRowStyle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

MessageTableViewCell::MessageTableViewCell(Token token, const std::string& reuseIdentifier)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<MessageTableViewCell> MessageTableViewCell::loadFromLayout(const std::string& reuseIdentifier,
                                                                           double width) {
    auto cell = std::make_shared<MessageTableViewCell>(Token{}, reuseIdentifier);
    const double height = kItemTop + kContentGap + kContentHeight + 20;
    cell->setFrame({0, 0, width, height});
    const auto& content = cell->contentView();

    cell->m_bgView = pf::View::create({0, 0, width, height});
    cell->m_bgView->setName("bgView");
    cell->m_bgView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    content->addSubview(cell->m_bgView);
    cell->m_userView = pf::View::create({0, 0, width, height - 5});
    cell->m_userView->setName("userView");
    cell->m_userView->setBackgroundColor(pf::Color::whiteColor());
    content->addSubview(cell->m_userView);

    cell->m_faceImageView = pf::ImageView::create({12, 10, 36, 36});
    cell->m_faceImageView->setName("FaceImageView");
    cell->m_faceImageView->layer().setCornerRadius(18);
    cell->m_faceImageView->setClipsToBounds(true);
    content->addSubview(cell->m_faceImageView);

    cell->m_userNameLabel = ForumRowStyle::makeLabel({58, 10, width - 170, 18}, 15, 41, 41, 41);
    cell->m_userNameLabel->setName("UserNameLabel");
    content->addSubview(cell->m_userNameLabel);
    cell->m_timeLabel2 = ForumRowStyle::makeLabel({58, 31, width - 170, 15}, 12, 143, 143, 143);
    cell->m_timeLabel2->setName("TimeLabel_2");
    cell->m_timeLabel2->setText("评论了您的话题");
    content->addSubview(cell->m_timeLabel2);
    cell->m_timeLabel1 = ForumRowStyle::makeLabel({width - 110, 10, 48, 16}, 12, 143, 143, 143);
    cell->m_timeLabel1->setName("TimeLabel_1");
    cell->m_timeLabel1->setTextAlignment(pf::TextAlignment::Right);
    content->addSubview(cell->m_timeLabel1);

    cell->m_huifuBtn = pf::Button::create(pf::ButtonType::Custom, {width - 56, 8, 44, 24});
    cell->m_huifuBtn->setName("HuifuBtn");
    cell->m_huifuBtn->setTitle("回复");
    cell->m_huifuBtn->setTitleColor(QBUtil::colorWithRed(208, 47, 32));
    cell->m_huifuBtn->titleLabel()->setFont(pf::Font::systemFont(14));
    content->addSubview(cell->m_huifuBtn);

    cell->m_itemLabel = ForumRowStyle::makeLabel({58, kItemTop, width - 75, 18}, 15, 51, 51, 51);
    cell->m_itemLabel->setName("ItemLabel");
    cell->m_itemLabel->setNumberOfLines(2);
    content->addSubview(cell->m_itemLabel);

    cell->m_contentView = pf::View::create({58, kItemTop + 18 + kContentGap, width - 75, kContentHeight - 10});
    cell->m_contentView->setName("ContentView");
    cell->m_contentView->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    content->addSubview(cell->m_contentView);
    const double inner = width - 75 - 16;
    cell->m_titleLabel = ForumRowStyle::makeLabel({8, 8, inner, 18}, 14, 41, 41, 41);
    cell->m_titleLabel->setName("TitleLabel");
    cell->m_contentView->addSubview(cell->m_titleLabel);
    cell->m_contentLabel = ForumRowStyle::makeLabel({8, 30, inner, 34}, 13, 119, 119, 119);
    cell->m_contentLabel->setName("ContentLabel");
    cell->m_contentLabel->setNumberOfLines(2);
    cell->m_contentView->addSubview(cell->m_contentLabel);
    return cell;
}

std::string MessageTableViewCell::NSStringTransformation(const std::string& text) {
    return ForumRowStyle::shownText(pf::Value(text));
}

std::string MessageTableViewCell::timeText(const std::string& datetime) {
    return ForumRowStyle::timeText(pf::Value(datetime));
}

double MessageTableViewCell::itemMeasureWidth() {
    return pf::isPad() ? 949 : pf::Environment::current().device().screenWidth - 75;
}

void MessageTableViewCell::setInfo(MessageInfo info) {
    m_info = std::move(info);
    m_faceImageView->setImageWithURL(m_info.commentuserimgurl, pf::Image::named("user_header_default.png"));
    m_userNameLabel->setText(m_info.commentusername);
    m_timeLabel1->setText(timeText(m_info.datetime));

    const std::string remark = NSStringTransformation(m_info.remark);
    m_itemLabel->setText(remark);
    const pf::Rect item = m_itemLabel->frame();
    const double measured = ForumRowStyle::textHeight(remark, 15, itemMeasureWidth());
    m_itemLabel->setFrame({item.x(), item.y(), item.width(), measured});

    const pf::Rect block = m_contentView->frame();
    m_contentView->setFrame({block.x(), item.y() + measured + kContentGap, block.width(), block.height()});
    m_titleLabel->setText(NSStringTransformation(m_info.topictitle));
    m_contentLabel->setText(NSStringTransformation(m_info.topiccontent));
}

void MessageTableViewCell::huifuButtonClick() {
    if (huifuButtonBlock) huifuButtonBlock();
}
