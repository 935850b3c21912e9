#include "content/tablet/QBVideoIPadCell.h"

#include "content/phone/ContentItemFields.h"
#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <variant>

namespace {

const pf::Rect kPadCardPicture{17, 35, 258, 163};
const pf::Rect kPadCardTitle{17, 203, 258, 36};

} // namespace

std::shared_ptr<QBVideoIPadCell> QBVideoIPadCell::initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                          const QBVideo& video) {
    auto cell = std::make_shared<QBVideoIPadCell>(Token{}, reuseIdentifier);
    cell->build(video.videoImageUrl, video.videoImageGuid, video.videoTitle, true);
    const pf::Font small = pf::Font::systemFont(13);
    cell->m_commentCountLabel = pf::Label::create();
    cell->m_commentCountLabel->setFont(small);
    cell->m_commentCountLabel->setTextAlignment(pf::TextAlignment::Right);
    cell->m_commentCountLabel->setTextColor(QBUtil::colorWithRed(138, 138, 138));
    cell->m_commentCountLabel->setBackgroundColor(pf::Color::clear());
    cell->m_contentView->addSubview(cell->m_commentCountLabel);
    cell->m_commentIcon = pf::ImageView::create();
    cell->m_commentIcon->setImage(pf::Image::named(kCommentIconPicture));
    cell->m_contentView->addSubview(cell->m_commentIcon);
    cell->m_playButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, kCardWidth, 198});
    cell->m_playButton->setBackgroundColor(pf::Color::clear());
    cell->m_playButton->setAccessibilityLabel(video.videoTitle);
    // A finger on the title means the video too: the title plays it as the picture does.
    cell->m_titleButton = pf::Button::create(pf::ButtonType::Custom, kPadCardTitle);
    cell->m_titleButton->setBackgroundColor(pf::Color::clear());
    std::weak_ptr<pf::Button> play = cell->m_playButton;
    cell->m_titleButton->addAction(
        [play](pf::Control&) {
            if (auto button = play.lock()) button->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
        },
        pf::ControlEvent::TouchUpInside);
    cell->m_contentView->addSubview(cell->m_titleButton);
    cell->m_commentButton = pf::Button::create(pf::ButtonType::Custom);
    cell->m_commentButton->setBackgroundColor(pf::Color::clear());
    cell->m_commentButton->setAccessibilityLabel("评论");
    cell->m_contentView->addSubview(cell->m_commentButton);
    cell->m_contentView->addSubview(cell->m_playButton);
    cell->layoutCount(video.commentCount);
    cell->addSubview(cell->m_contentView);
    return cell;
}

std::shared_ptr<QBVideoIPadCell> QBVideoIPadCell::initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                          const QBContentItem& item) {
    auto cell = std::make_shared<QBVideoIPadCell>(Token{}, reuseIdentifier);
    const bool video = std::holds_alternative<std::shared_ptr<QBVideo>>(item);
    cell->build(ContentItemFields::imageUrl(item), ContentItemFields::imageGuid(item), ContentItemFields::title(item),
                video);
    cell->m_playButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, kCardWidth, kCardHeight});
    cell->m_playButton->setBackgroundColor(pf::Color::clear());
    cell->m_playButton->setAccessibilityLabel(ContentItemFields::title(item));
    cell->m_contentView->addSubview(cell->m_playButton);
    cell->addSubview(cell->m_contentView);
    return cell;
}

void QBVideoIPadCell::build(const std::string& url, const std::string& guid, const std::string& title, bool video) {
    setBackgroundColor(pf::Color::clear());
    m_contentView = pf::View::create({0, 0, kCardWidth, kCardHeight});
    m_contentView->setBackgroundColor(pf::Color::clear());
    setPicture(url, guid);
    if (video) {
        m_playIcon =
            pf::ImageView::create({(kPadCardPicture.width() - 74) / 2, (kPadCardPicture.height() - 74) / 2, 74, 74});
        m_playIcon->setImage(pf::Image::named(kPlayIconPicture));
        m_pictureView->addSubview(m_playIcon);
    }
    m_titleLabel = pf::Label::create(kPadCardTitle);
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setFont(pf::Font::systemFont(15));
    m_titleLabel->setBackgroundColor(pf::Color::clear());
    m_titleLabel->setText(title);
    m_contentView->addSubview(m_titleLabel);
    m_separator = pf::View::create({17, 265, 258, 1});
    m_separator->setBackgroundColor(pf::Color::lightGray());
    m_contentView->addSubview(m_separator);
}

void QBVideoIPadCell::setPicture(const std::string& url, const std::string& guid) {
    if (m_pictureView && m_pictureView->url() == url && m_pictureView->guid() == guid) return;
    if (m_pictureView) m_pictureView->removeFromSuperview();
    m_pictureView = QBWebViewWithImage::initWithFrame(kPadCardPicture, url, guid);
    m_pictureView->imageView()->setClipsToBounds(true);
    m_pictureView->imageView()->setContentMode(pf::ContentMode::ScaleFill);
    if (m_playIcon) m_pictureView->addSubview(m_playIcon);
    m_contentView->insertSubview(m_pictureView, 0);
    m_pictureView->startRequestImage();
}

void QBVideoIPadCell::layoutCount(const std::string& count) {
    const std::string text = count + "评论";
    m_commentCountLabel->setText(text);
    const pf::Size size = pf::TextMetric::size(text, m_commentCountLabel->font(), {120, 15});
    const double width = std::min(size.width, 120.0);
    const double height = std::min(size.height, 15.0);
    const double right = kPadCardPicture.x() + kPadCardPicture.width();
    const double top = kPadCardTitle.y() + kPadCardTitle.height();
    m_commentCountLabel->setFrame({right - width, top, width, height});
    const pf::Rect c = m_commentCountLabel->frame();
    m_commentIcon->setFrame({c.x() - 18, c.y() + 1, 14, 15});
    m_commentButton->setFrame({c.x() - 18 - 5, c.y() - 5, 60, 25});
}

void QBVideoIPadCell::setVideo(const QBVideo& video) {
    if (!m_commentCountLabel) return; // a search card keeps its item
    setPicture(video.videoImageUrl, video.videoImageGuid);
    m_titleLabel->setText(video.videoTitle);
    m_playButton->setAccessibilityLabel(video.videoTitle);
    layoutCount(video.commentCount);
}
