#include "content/tablet/RepostiPadCommentCell.h"

#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace {

constexpr double kPadCommentRowWidth = 450;

// Only the plain-resolution screen modes get a whole-point line.
double padCommentLineThickness() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    const auto is = [&](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024) ? 1 : 0.5;
}

} // namespace

RepostiPadCommentCell::~RepostiPadCommentCell() = default;

std::shared_ptr<RepostiPadCommentCell>
RepostiPadCommentCell::initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier,
                                     const std::string& headerImageViewUrl, const std::string&,
                                     bool showVerifiedImageView, const std::string& name, const std::string& info,
                                     const std::string& date, bool dateShowUp) {
    auto cell = std::make_shared<RepostiPadCommentCell>(Token{}, style, reuseIdentifier);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(pf::Color::clear());
    auto content = cell->contentView();

    // First, so that every other control lies above it; its builder gives it a frame.
    cell->m_deleteCommentButton = pf::Button::create(pf::ButtonType::Custom);
    cell->m_deleteCommentButton->setName("deleteCommentButton");
    content->addSubview(cell->m_deleteCommentButton);

    if (!headerImageViewUrl.empty()) {
        auto holder = pf::View::create({28, 19, 34, 34});
        holder->setBackgroundColor(pf::Color::whiteColor());
        holder->layer().setCornerRadius(17);
        holder->setClipsToBounds(true);
        cell->m_headerImageBut = pf::Button::create(pf::ButtonType::Custom, {2, 2, 30, 30});
        cell->m_headerImageBut->setName("headerImageBut");
        cell->m_headerImageBut->setAccessibilityLabel("头像");
        cell->m_headerImageBut->layer().setCornerRadius(15);
        cell->m_headerImageBut->setClipsToBounds(true);
        cell->m_headerImageBut->setImageWithURL(headerImageViewUrl, pf::ControlState::Normal);
        cell->m_headerImageBut->addTarget(cell, &RepostiPadCommentCell::headImageButAction,
                                          pf::ControlEvent::TouchUpInside);
        holder->addSubview(cell->m_headerImageBut);
        content->addSubview(holder);
    }
    if (showVerifiedImageView) {
        cell->m_verifiedImageView = pf::ImageView::create({34, 39, 14, 14});
        cell->m_verifiedImageView->setImage(pf::Image::named(kVerifiedPicture));
        content->addSubview(cell->m_verifiedImageView);
    }
    if (!name.empty()) {
        cell->m_nameLabel = pf::Label::create({66, 19, 300, 17});
        cell->m_nameLabel->setBackgroundColor(pf::Color::clear());
        cell->m_nameLabel->setTextColor(QBUtil::colorWithRed(75, 81, 135));
        cell->m_nameLabel->setFont(pf::Font::systemFont(15));
        cell->m_nameLabel->setText(name);
        content->addSubview(cell->m_nameLabel);
    }
    if (!date.empty()) {
        // Without a name the date takes the missing label's empty frame and so stays unseen.
        const pf::Rect nameFrame = cell->m_nameLabel ? cell->m_nameLabel->frame() : pf::Rect{};
        cell->m_dateLabel = pf::Label::create({nameFrame.x(), 40, nameFrame.width(), 12});
        cell->m_dateLabel->setBackgroundColor(pf::Color::clear());
        cell->m_dateLabel->setTextColor(pf::Color::darkGray());
        cell->m_dateLabel->setFont(pf::Font::systemFont(12));
        cell->m_dateLabel->setText(date);
        content->addSubview(cell->m_dateLabel);
    }
    cell->m_commentButton = pf::Button::create(pf::ButtonType::Custom, {398, 22, 35, 30});
    cell->m_commentButton->setName("commentButton");
    cell->m_commentButton->setAccessibilityLabel("回复");
    cell->m_commentButton->setImage(pf::Image::named(kReplyPicture));
    cell->m_commentButton->addTarget(cell, &RepostiPadCommentCell::commentButtonClick, pf::ControlEvent::TouchUpInside);
    content->addSubview(cell->m_commentButton);

    if (!info.empty()) {
        // The label of the shared text style, given the markup as it is.
        cell->m_infoLabel = QBUtil::parseText("", {61, 65, 356, 1000});
        cell->m_infoLabel->setText(info);
        cell->m_infoLabel->setName("infoLabel");
        const pf::Rect r = cell->m_infoLabel->frame();
        cell->m_infoLabel->setFrame({r.x(), r.y(), r.width(), cell->m_infoLabel->optimumSize().height});
        cell->m_infoLabel->setDelegate(std::static_pointer_cast<pf::RichTextLabelDelegate>(cell));
        content->addSubview(cell->m_infoLabel);
    }
    const pf::Rect bodyFrame = cell->m_infoLabel ? cell->m_infoLabel->frame() : pf::Rect{};
    cell->m_height = static_cast<float>(bodyFrame.y() + bodyFrame.height() + 10);

    if (!dateShowUp) {
        if (cell->m_infoLabel) {
            pf::Rect body = bodyFrame;
            body.origin.y = cell->m_dateLabel ? cell->m_dateLabel->frame().y() : 0;
            cell->m_infoLabel->setFrame(body);
        }
        if (cell->m_dateLabel) {
            const pf::Rect body = cell->m_infoLabel ? cell->m_infoLabel->frame() : pf::Rect{};
            pf::Rect d = cell->m_dateLabel->frame();
            d.origin.y = body.y() + body.height() + 10;
            cell->m_dateLabel->setFrame(d);
        }
    }
    cell->m_lineView = pf::View::create({25, cell->m_height - 1.0, 400, padCommentLineThickness()});
    cell->m_lineView->setName("lineView");
    cell->m_lineView->setBackgroundColor(QBUtil::colorWithRed(220, 220, 220));
    content->addSubview(cell->m_lineView);
    cell->setFrame({0, 0, kPadCommentRowWidth, cell->m_height});
    return cell;
}

void RepostiPadCommentCell::showJubaoButton() {
    m_jubaoButton = pf::Button::create(pf::ButtonType::Custom, {350, 17, 40, 40});
    m_jubaoButton->setName("jubaoButton");
    m_jubaoButton->setAccessibilityLabel("举报");
    m_jubaoButton->setImage(pf::Image::named(kReportPicture));
    m_jubaoButton->addTarget(sharedSelf<RepostiPadCommentCell>(), &RepostiPadCommentCell::jubaoButtonClick,
                             pf::ControlEvent::TouchUpInside);
    contentView()->addSubview(m_jubaoButton);
}

void RepostiPadCommentCell::commentButtonClick() {
    if (auto d = m_delegate.lock()) d->repostCommentCellCommentButtonDidClickWithReuseIdentifier(reuseIdentifier());
}

void RepostiPadCommentCell::jubaoButtonClick() {
    if (m_jubaoButtonBlock) m_jubaoButtonBlock();
}

void RepostiPadCommentCell::headImageButAction() {
    if (m_headButtonBlock) m_headButtonBlock();
}

void RepostiPadCommentCell::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    if (!url.starts_with("http://")) return;
    if (auto d = m_delegate.lock()) d->repostCommentCellRClabelDidSelectLinkWithURL(url);
}
