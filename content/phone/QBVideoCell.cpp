/*
 * Builds the cards of the video grid and a separate list of theme rows. A video card is sized from
 * the screen width and the video's picture proportions, so the card's height follows the picture.
 * setVideo lays the card out again each time it is called, and rebuilds the remote picture view
 * only when the picture's address or guid changes. The theme cell stacks one 50-high row per entry
 * of a JSON array.
 */
#include "content/phone/QBVideoCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<QBVideoCell> QBVideoCell::initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                  const QBVideo& video, double width) {
    auto cell = std::make_shared<QBVideoCell>(Token{}, reuseIdentifier);
    // The width is stored because setVideo recomputes every frame from it on each refill.
    cell->m_width = width;
    cell->setBackgroundColor(pf::Color::clear());
    cell->m_cardView = pf::View::create();
    cell->m_cardView->setBackgroundColor(pf::Color::whiteColor());
    cell->m_cardView->layer().setCornerRadius(3);
    cell->m_cardView->layer().setShadowColor(pf::Color::black());
    cell->m_cardView->layer().setShadowOpacity(0.1);
    cell->m_cardView->layer().setShadowOffset({0, 0});
    cell->addSubview(cell->m_cardView);
    cell->m_videoIcon = pf::ImageView::create();
    cell->m_videoIcon->setImage(pf::Image::named(kVideoIconPicture));
    cell->addSubview(cell->m_videoIcon);
    cell->m_titleLabel = pf::Label::create();
    cell->m_titleLabel->setFont(pf::Font::named("HiraginoSansGB", 17));
    cell->m_titleLabel->setBackgroundColor(pf::Color::clear());
    cell->addSubview(cell->m_titleLabel);
    cell->setVideo(video);
    return cell;
}

int QBVideoCell::pictureHeightFor(const QBVideo& video) {
    if (video.videoImageWidth == 0) return 0;
    // The product is taken in 64-bit, so large pixel sizes can't overflow int before the division.
    // Example: a 640×360 picture gives 274 × 360 / 640 = 154, with the fraction dropped.
    return static_cast<int>(274LL * video.videoImageHeight / video.videoImageWidth);
}

void QBVideoCell::setVideo(const QBVideo& video) {
    const double p = pictureHeightFor(video);
    m_cardView->setFrame({0, 0, m_width - 25, p + 60});
    const pf::Rect picture{15, 15, m_width - 55, p + 3};
    // A new picture view is made only for the first video or when the address or guid differs, so
    // refilling with the same video keeps the loaded image.
    if (!m_videoImageView || m_videoImageView->url() != video.videoImageUrl ||
        m_videoImageView->guid() != video.videoImageGuid) {
        if (m_videoImageView) m_videoImageView->removeFromSuperview();
        m_videoImageView = QBWebViewWithImage::initWithFrame(picture, video.videoImageUrl, video.videoImageGuid);
        m_videoImageView->imageView()->setClipsToBounds(true);
        m_videoImageView->imageView()->setContentMode(pf::ContentMode::ScaleFill);
        // Centres the 24×28 play mark on the picture.
        auto play = pf::ImageView::create({(picture.width() - 24) / 2, (picture.height() - 28) / 2, 24, 28});
        play->setImage(pf::Image::named(kPlayPicture));
        m_videoImageView->addSubview(play);
        m_videoImageView->startRequestImage();
        // Inserted directly above the card, so the picture is drawn over the white card.
        insertSubviewAbove(m_videoImageView, m_cardView.get());
    }
    m_videoImageView->setFrame(picture);
    m_videoImageView->setAccessibilityLabel(video.videoTitle);
    // The icon sits 15 below the picture, and the title starts 19 + 10 to its right, 1 higher.
    m_videoIcon->setFrame({picture.x() - 1, picture.y() + picture.height() + 15, 19, 14});
    m_titleLabel->setFrame({m_videoIcon->frame().x() + 19 + 10, m_videoIcon->frame().y() - 1, 240, 16});
    m_titleLabel->setText(video.videoTitle);
}

std::shared_ptr<QBVideoCell> QBVideoCell::initwithSpaArray(const pf::Value& themes, double width) {
    auto cell = std::make_shared<QBVideoCell>(Token{}, std::string());
    cell->m_width = width;
    // A value that is not an array gives an empty cell with no frame set.
    if (!themes.is_array()) return cell;
    // Each row takes 50 plus a 10 gap, plus 10 at the end: two themes give 2 × 60 + 10 = 130.
    cell->setFrame({0, 0, width, 60.0 * static_cast<double>(themes.size()) + 10});
    for (size_t i = 0; i < themes.size(); ++i) {
        const double n = static_cast<double>(i);
        // Row i starts at 50i + 10(i + 1): row 0 at 10 and row 1 at 70, which ends at 120, 10
        // above the bottom.
        auto row = pf::ImageView::create({20, 50 * n + 10 * (n + 1), width - 40, 50});
        row->setTag(static_cast<int>(i));
        row->setUserInteractionEnabled(true);
        const double rowWidth = row->frame().width();
        auto mark = pf::ImageView::create({rowWidth - 30, 30, 30, 30});
        mark->setImage(pf::Image::named(kThemeRowPicture));
        row->addSubview(mark);
        auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, rowWidth, 50});
        button->setBackgroundColor(pf::Color::clear());
        button->setTag(static_cast<int>(i));
        row->addSubview(button);
        auto title = pf::Label::create({20, 15, rowWidth - 50, 20});
        const pf::Value& theme = themes[i];
        // The title is empty unless the entry is an object whose "sptitle" is a string.
        title->setText(theme.is_object() && theme.contains("sptitle") && theme["sptitle"].is_string()
                           ? theme["sptitle"].get<std::string>()
                           : std::string());
        title->setTextColor(pf::Color::whiteColor());
        row->addSubview(title);
        cell->addSubview(row);
    }
    return cell;
}
