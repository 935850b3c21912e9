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

    cell->addDeleteButton();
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
    if (showVerifiedImageView) cell->addVerifiedMark();
    if (!name.empty())
        cell->m_nameLabel = cell->addLabel({66, 19, 300, 17}, QBUtil::colorWithRed(75, 81, 135), 15, name);
    if (!date.empty()) {
        // Without a name the date takes the missing label's empty frame and so stays unseen.
        const pf::Rect nameFrame = cell->m_nameLabel ? cell->m_nameLabel->frame() : pf::Rect{};
        cell->m_dateLabel = cell->addLabel({nameFrame.x(), 40, nameFrame.width(), 12}, pf::Color::darkGray(), 12, date);
    }
    cell->m_commentButton =
        cell->addButton({398, 22, 35, 30}, "commentButton", "回复", &CommentRow::commentButtonClick);
    cell->m_commentButton->setImage(pf::Image::named(kReplyPicture));
    if (!info.empty()) cell->addBody(info, {61, 65, 356, 1000});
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
    m_jubaoButton = addButton({350, 17, 40, 40}, "jubaoButton", "举报", &CommentRow::jubaoButtonClick);
    m_jubaoButton->setImage(pf::Image::named(kReportPicture));
}

void RepostiPadCommentCell::headImageButAction() {
    if (m_headButtonBlock) m_headButtonBlock();
}
