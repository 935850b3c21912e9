/*
 * Builds a comment row in one static call that lays out the avatar, name, date, reply button and
 * body, and stores the row's total height in m_height. The report button and the avatar's tap
 * button are added afterwards through showJubaoButton and showheadiamgeButton. The avatar view is
 * created during the build, but its picture is requested only in didMoveToWindow, once the row has
 * a window. Taps reach the owner through the delegate from liveDelegate or through the stored
 * head-image block.
 */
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

// Width the row is laid out against: 1024 on a tablet, else the screen width. Divided by 320 it
// scales the right-hand controls; a 375-wide screen gives 1.171875, which puts the reply button at
// x ≈ 324.6.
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

    cell->addDeleteButton();
    if (!headerImageViewUrl.empty()) {
        // The holder is a white 36-point square at (15, 18) with radius 18, so both it and the
        // clipped avatar inside it show as a circle.
        auto holder = pf::View::create({15, 18, 36, 36});
        holder->setBackgroundColor(pf::Color::whiteColor());
        holder->layer().setCornerRadius(18);
        holder->setClipsToBounds(true);
        cell->m_headerImageView =
            QBWebViewWithImage::initWithFrame({0, 0, 36, 36}, headerImageViewUrl, headerImageViewGuid);
        cell->m_headerImageView->setMaxWidth(36);
        cell->m_headerImageView->layer().setCornerRadius(18);
        cell->m_headerImageView->setClipsToBounds(true);
        holder->addSubview(cell->m_headerImageView);
        content->addSubview(holder);
    }
    if (showVerifiedImageView) cell->addVerifiedMark();
    if (!name.empty())
        cell->m_nameLabel = cell->addLabel({60, 18, 200, 17}, QBUtil::colorWithRed(134, 155, 163), 15, name);
    if (!date.empty()) {
        // Without a name label the date still takes the name's default column, x 60 and width 200,
        // one line lower at y 40.
        const double x = cell->m_nameLabel ? cell->m_nameLabel->frame().x() : 60;
        const double w = cell->m_nameLabel ? cell->m_nameLabel->frame().width() : 200;
        cell->m_dateLabel = cell->addLabel({x, 40, w, 12}, QBUtil::colorWithRed(168, 168, 168), 12, date);
    }
    cell->m_commentButton =
        cell->addButton({scale * 277, 18, 35, 30}, "commentButton", "回复", &CommentRow::commentButtonClick);
    cell->m_commentButton->setBackgroundImage(pf::Image::named(kReplyPicture));
    // The body is scale × 236 wide, about 276.6 on a 375-wide screen; the height it ends up with
    // is read back from m_infoLabel on the next line.
    if (!info.empty()) cell->addBody(info, {55, 65, scale * 236, 1000});
    const double bodyHeight = cell->m_infoLabel ? cell->m_infoLabel->frame().height() : 0;
    // A fixed 65-point top for the avatar, name and date, plus the body, plus 10 below: a 40-point
    // body gives 115, and no body gives 75.
    cell->m_height = static_cast<float>(65 + bodyHeight + 10);

    // With dateShowUp false the body moves up to the date's line, or to y 40 without a date, and
    // the date goes 10 points under the body. m_height is not recomputed, so for a body of height
    // h the date sits at h + 50 inside a row of height h + 75.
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
    // The frame is set last, so it uses the height worked out above.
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
    // In the 320-wide scale the report button sits 40 points left of the reply button: 237 against
    // 277.
    m_jubaoButton = addButton({scale * 237, 18, 35, 30}, "jubaoButton", "举报", &CommentRow::jubaoButtonClick);
    m_jubaoButton->setBackgroundImage(pf::Image::named(kReportPicture));
}

void RepostCommentCell::showheadiamgeButton() {
    // Without an avatar there is nothing to cover, so no button is made.
    if (!m_headerImageView) return;
    const pf::Rect r = m_headerImageView->frame();
    // The button takes the avatar's size at origin 0 and is added inside the avatar view, so it
    // covers the picture exactly.
    m_headImageButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, r.width(), r.height()});
    m_headImageButton->setName("headImageButton");
    m_headImageButton->setAccessibilityLabel("头像");
    m_headImageButton->setBackgroundColor(pf::Color::clear());
    m_headImageButton->addTarget(sharedSelf<RepostCommentCell>(), &RepostCommentCell::headImageButtonClick,
                                 pf::ControlEvent::TouchUpInside);
    m_headerImageView->addSubview(m_headImageButton);
}

void RepostCommentCell::headImageButtonClick() {
    // With no block set, the tap does nothing.
    if (m_headImageButtonBlock) m_headImageButtonBlock();
}

void RepostCommentCell::qbWebViewWithImageClicked(QBWebViewWithImage&) {
    // The owner is told only while liveDelegate still yields one; otherwise the tap is dropped.
    if (auto d = liveDelegate()) d->repostCommentCellHeaderImageViewDidClickWithReuseIdentifier(reuseIdentifier());
}
