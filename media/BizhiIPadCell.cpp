#include "media/BizhiIPadCell.h"

#include "data/QBUtil.h"
#include "media/QBIPadGridListController.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <nlohmann/json.hpp>

std::shared_ptr<BizhiIPadCell> BizhiIPadCell::initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                      const pf::Value& dictionary) {
    auto cell = std::make_shared<BizhiIPadCell>(Token{}, reuseIdentifier);
    cell->build();
    cell->reloadDataWithDictionary(dictionary);
    return cell;
}

double BizhiIPadCell::pictureHeight(const pf::Value& dictionary) {
    const pf::Value& attachment = pf::member(dictionary, "attachment");
    const float w = static_cast<float>(pf::numberAt(attachment, "attachmentwidth"));
    const float h = static_cast<float>(pf::numberAt(attachment, "attachmentheight"));
    if (!(w > 0)) return 0;
    return h * static_cast<float>(kWidth) / w;
}

double BizhiIPadCell::cardHeight(const pf::Value& dictionary) {
    const double p = pictureHeight(dictionary);
    if (!(pf::numberAt(pf::member(dictionary, "attachment"), "attachmentwidth") > 0)) return 0;
    return static_cast<float>(p) + static_cast<float>(kBottomHeight) + static_cast<float>(kNameHeight);
}

void BizhiIPadCell::build() {
    m_background = pf::View::create();
    m_background->setName("card");
    m_background->setBackgroundColor(pf::Color::whiteColor());
    m_background->layer().setCornerRadius(3);
    m_background->layer().setBorderWidth(1);
    m_background->layer().setBorderColor(QBUtil::colorWithRed(234, 234, 234));
    m_background->setClipsToBounds(true);
    addSubview(m_background);

    m_webIv = pf::ImageView::create();
    m_webIv->setName("webIv");
    m_webIv->setClipsToBounds(true);
    m_background->addSubview(m_webIv);

    m_nameLabel = pf::Label::create();
    m_nameLabel->setBackgroundColor(pf::Color::clear());
    m_nameLabel->setTextColor(QBUtil::colorWithRed(50, 50, 50));
    m_nameLabel->setFont(pf::Font::systemFont(15));
    m_nameLabel->setAdjustsFontSizeToFitWidth(true);
    m_nameLabel->setMinimumScaleFactor(0.8);
    m_background->addSubview(m_nameLabel);

    m_dateLabel = pf::Label::create();
    m_dateLabel->setBackgroundColor(pf::Color::clear());
    m_dateLabel->setTextColor(pf::Color::lightGray());
    m_dateLabel->setFont(pf::Font::systemFont(12));
    m_background->addSubview(m_dateLabel);

    m_sizeLabel = pf::Label::create();
    m_sizeLabel->setBackgroundColor(pf::Color::clear());
    m_sizeLabel->setTextColor(pf::Color::lightGray());
    m_sizeLabel->setFont(m_dateLabel->font());
    m_sizeLabel->setTextAlignment(pf::TextAlignment::Right);
    m_background->addSubview(m_sizeLabel);
}

void BizhiIPadCell::reloadDataWithDictionary(const pf::Value& dictionary) {
    const pf::Value& attachment = pf::member(dictionary, "attachment");
    const bool sized = pf::numberAt(attachment, "attachmentwidth") > 0;
    const double p = pictureHeight(dictionary);
    m_background->setFrame({0, 0, kWidth, p + kNameHeight + kBottomHeight});
    m_webIv->setFrame(sized ? pf::Rect(0, 0, kWidth, p) : pf::Rect());
    m_webIv->setImageWithURL(
        QBIPadGridListController::pictureAddress(pf::textAt(attachment, "attachmentimgurl"), static_cast<int>(kWidth)));
    const double pictureBottom = m_webIv->frame().maxY();
    m_nameLabel->setFrame({10, pictureBottom, 258, kNameHeight});
    m_nameLabel->setText(pf::textAt(dictionary, "papername"));
    m_dateLabel->setFrame({10, m_nameLabel->frame().maxY(), 100, 12});
    m_dateLabel->setText(QBIPadGridListController::dateText(dictionary));
    m_sizeLabel->setFrame({168, m_dateLabel->frame().y(), 100, m_dateLabel->frame().height()});
    m_sizeLabel->setText("大小:" + QBUtil::calculateSize(pf::integerAt(attachment, "attachmentsize")));
}
