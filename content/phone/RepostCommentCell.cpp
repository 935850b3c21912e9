#include "content/phone/RepostCommentCell.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QBWebViewWithImage.h"

namespace {

double repostCellWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }

} // namespace

RepostCommentCell::~RepostCommentCell() = default;

std::shared_ptr<RepostCommentCell>
RepostCommentCell::initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier,
                                 const std::string& headerImageViewUrl, const std::string& headerImageViewGuid,
                                 bool showVerifiedImageView, const std::string& name, const std::string& info,
                                 const std::string& date, bool dateShowUp) {
    auto cell = std::make_shared<RepostCommentCell>(Token{}, style, reuseIdentifier);
    const double scale = repostCellWidth() / 320;
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(pf::Color::clear());
    auto content = cell->contentView();

    // First, so that every other control lies above it; its owner gives it a frame.
    cell->m_deleteCommentButton = pf::Button::create(pf::ButtonType::Custom);
    cell->m_deleteCommentButton->setName("deleteCommentButton");
    content->addSubview(cell->m_deleteCommentButton);

    if (!headerImageViewUrl.empty()) {
        auto holder = pf::View::create({15, 18, 36, 36});
        holder->setBackgroundColor(pf::Color::whiteColor());
        holder->layer().setCornerRadius(18);
        holder->setClipsToBounds(true);
        cell->m_headerImageView = QBWebViewWithImage::initWithFrame({0, 0, 36, 36}, headerImageViewUrl,
                                                                     headerImageViewGuid);
        cell->m_headerImageView->setMaxWidth(36);
        cell->m_headerImageView->layer().setCornerRadius(18);
        cell->m_headerImageView->setClipsToBounds(true);
        holder->addSubview(cell->m_headerImageView);
        content->addSubview(holder);
    }
    if (showVerifiedImageView) {
        cell->m_verifiedImageView = pf::ImageView::create({34, 39, 14, 14});
        cell->m_verifiedImageView->setImage(pf::Image::named(kVerifiedPicture));
        content->addSubview(cell->m_verifiedImageView);
    }
    if (!name.empty()) {
        cell->m_nameLabel = pf::Label::create({60, 18, 200, 17});
        cell->m_nameLabel->setBackgroundColor(pf::Color::clear());
        cell->m_nameLabel->setTextColor(QBUtil::colorWithRed(134, 155, 163));
        cell->m_nameLabel->setFont(pf::Font::systemFont(15));
        cell->m_nameLabel->setText(name);
        content->addSubview(cell->m_nameLabel);
    }
    if (!date.empty()) {
        const double x = cell->m_nameLabel ? cell->m_nameLabel->frame().x() : 60;
        const double w = cell->m_nameLabel ? cell->m_nameLabel->frame().width() : 200;
        cell->m_dateLabel = pf::Label::create({x, 40, w, 12});
        cell->m_dateLabel->setBackgroundColor(pf::Color::clear());
        cell->m_dateLabel->setTextColor(QBUtil::colorWithRed(168, 168, 168));
        cell->m_dateLabel->setFont(pf::Font::systemFont(12));
        cell->m_dateLabel->setText(date);
        content->addSubview(cell->m_dateLabel);
    }
    cell->m_commentButton = pf::Button::create(pf::ButtonType::Custom, {scale * 277, 18, 35, 30});
    cell->m_commentButton->setName("commentButton");
    cell->m_commentButton->setAccessibilityLabel("回复");
    cell->m_commentButton->setBackgroundImage(pf::Image::named(kReplyPicture));
    cell->m_commentButton->addTarget(cell, &RepostCommentCell::commentButtonClick, pf::ControlEvent::TouchUpInside);
    content->addSubview(cell->m_commentButton);

    if (!info.empty()) {
        // The label of the shared text style, given the markup as it is.
        cell->m_infoLabel = QBUtil::parseText("", {55, 65, scale * 236, 1000});
        cell->m_infoLabel->setText(info);
        cell->m_infoLabel->setName("infoLabel");
        const pf::Rect r = cell->m_infoLabel->frame();
        cell->m_infoLabel->setFrame({r.x(), r.y(), r.width(), cell->m_infoLabel->optimumSize().height});
        cell->m_infoLabel->setDelegate(std::static_pointer_cast<pf::RichTextLabelDelegate>(cell));
        content->addSubview(cell->m_infoLabel);
    }
    const double bodyHeight = cell->m_infoLabel ? cell->m_infoLabel->frame().height() : 0;
    cell->m_height = static_cast<float>(65 + bodyHeight + 10);

    if (!dateShowUp && cell->m_infoLabel) {
        const double dateY = cell->m_dateLabel ? cell->m_dateLabel->frame().y() : 40;
        pf::Rect body = cell->m_infoLabel->frame();
        body.origin.y = dateY;
        cell->m_infoLabel->setFrame(body);
        if (cell->m_dateLabel) {
            pf::Rect d = cell->m_dateLabel->frame();
            d.origin.y = body.y() + body.height() + 10;
            cell->m_dateLabel->setFrame(d);
        }
    }
    cell->setFrame({0, 0, repostCellWidth(), cell->m_height});
    return cell;
}

void RepostCommentCell::didMoveToWindow() {
    pf::TableViewCell::didMoveToWindow();
    // A page's rows are built at once; only those shown ask for their avatars.
    if (window() && m_headerImageView) m_headerImageView->startRequestImage();
}

void RepostCommentCell::showJubaoButton() {
    const double scale = repostCellWidth() / 320;
    m_jubaoButton = pf::Button::create(pf::ButtonType::Custom, {scale * 237, 18, 35, 30});
    m_jubaoButton->setName("jubaoButton");
    m_jubaoButton->setAccessibilityLabel("举报");
    m_jubaoButton->setBackgroundImage(pf::Image::named(kReportPicture));
    m_jubaoButton->addTarget(sharedSelf<RepostCommentCell>(), &RepostCommentCell::jubaoButtonClick,
                             pf::ControlEvent::TouchUpInside);
    contentView()->addSubview(m_jubaoButton);
}

void RepostCommentCell::showheadiamgeButton() {
    if (!m_headerImageView) return;
    const pf::Rect r = m_headerImageView->frame();
    m_headImageButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, r.width(), r.height()});
    m_headImageButton->setName("headImageButton");
    m_headImageButton->setAccessibilityLabel("头像");
    m_headImageButton->setBackgroundColor(pf::Color::clear());
    m_headImageButton->addTarget(sharedSelf<RepostCommentCell>(), &RepostCommentCell::headImageButtonClick,
                                 pf::ControlEvent::TouchUpInside);
    m_headerImageView->addSubview(m_headImageButton);
}

void RepostCommentCell::commentButtonClick() {
    if (auto d = liveDelegate()) d->repostCommentCellCommentButtonDidClickWithReuseIdentifier(reuseIdentifier());
}

void RepostCommentCell::jubaoButtonClick() {
    if (m_jubaoButtonBlock) m_jubaoButtonBlock();
}

void RepostCommentCell::headImageButtonClick() {
    if (m_headImageButtonBlock) m_headImageButtonBlock();
}

void RepostCommentCell::qbWebViewWithImageClicked(QBWebViewWithImage&) {
    if (auto d = liveDelegate()) d->repostCommentCellHeaderImageViewDidClickWithReuseIdentifier(reuseIdentifier());
}

void RepostCommentCell::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    if (!url.starts_with("http://")) return;
    if (auto d = liveDelegate()) d->repostCommentCellRClabelDidSelectLinkWithURL(url);
}
