/*
 * Builds a status row's views from a Content record in one of three fixed geometries, and predicts
 * that row's height without building any views. fromStatus maps a status record to Content. load
 * clears the content view and stacks the avatar, name and body text, then either the reposted
 * block or the status's own picture, then (on tablets) the date, source and count line, each
 * placed below the previous bottom; the last bottom sets the row height. heightFor repeats load's
 * offsets over measured text, so the two must change together. Taps on pictures, links and the
 * comment button reach a weakly held delegate, keyed by cellIdentifier.
 */
#include "microblog/WeiboCell.h"

#include "data/QBUtil.h"
#include "microblog/WeiboText.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetric.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// One layout's column of the row geometry.
struct WeiboCellGeometry {
    pf::Rect avatar;
    pf::Rect badge;
    pf::Rect name;
    pf::Rect comment; // empty: no comment button
    pf::Point body;
    // Width of the status's own body text; heightFor measures the text at this same width, so it
    // must equal what load hands to parseText.
    double bodyWidth;
    // The reposted block's text, picture and counts line each have their own x and width, inset
    // inside the box that frames them (boxX, boxWidth).
    double repostBodyX, repostBodyWidth;
    double repostPictureX, repostPictureWidth, repostPictureHeight;
    double repostCountsX, repostCountsWidth;
    double boxX, boxWidth;
    double pictureX, pictureWidth, pictureHeight;
    double ownCountsX, ownCountsWidth; // width 0: no own counts
    // Added below the last drawn element to give the row's height.
    double heightPad;
};

// The three geometries are function-local statics, built on first use and returned by reference,
// so a caller may keep the reference.
const WeiboCellGeometry& weiboCellGeometry(WeiboCell::Layout layout) {
    static const WeiboCellGeometry phone{{15, 18, 34, 34},
                                         {34, 39, 14, 14},
                                         {60, 20, 232, 20},
                                         {287, 21, 24, 17},
                                         {11, 65},
                                         296,
                                         22,
                                         275,
                                         28,
                                         264,
                                         163,
                                         28,
                                         264,
                                         18.5,
                                         283,
                                         17,
                                         286,
                                         163,
                                         0,
                                         0,
                                         10};
    // This layout has no comment rectangle, so load adds no comment button here; its own-counts
    // line is 228 wide at x 400.
    static const WeiboCellGeometry list{{28, 22, 34, 34},
                                        {48, 45, 15, 15},
                                        {78, 25, 510, 20},
                                        {},
                                        {72, 61},
                                        526,
                                        84,
                                        497,
                                        90,
                                        485,
                                        163,
                                        90,
                                        485,
                                        78,
                                        510,
                                        78,
                                        510,
                                        134,
                                        400,
                                        228,
                                        20};
    // The user panel's column is the list's, 160 points narrower, with a comment button and a
    // shorter line of own counts.
    static const WeiboCellGeometry user = [] {
        // Worked through: bodyWidth 526 becomes 366, boxWidth 510 becomes 350, the name's 510
        // becomes 350, and ownCountsX 400 becomes 240 with width 190; every x position except
        // ownCountsX is kept.
        constexpr double narrower = 160;
        WeiboCellGeometry g = list;
        g.name.size.width -= narrower;
        g.comment = {405, 25, 32, 24};
        for (double* width : {&g.bodyWidth, &g.repostBodyWidth, &g.repostPictureWidth, &g.repostCountsWidth,
                              &g.boxWidth, &g.pictureWidth})
            *width -= narrower;
        g.ownCountsX -= narrower;
        g.ownCountsWidth = 190;
        return g;
    }();
    switch (layout) {
    case WeiboCell::Layout::Phone: return phone;
    case WeiboCell::Layout::TabletList: return list;
    case WeiboCell::Layout::TabletUser: return user;
    }
    // Reached only for a value outside the three enumerators.
    return phone;
}

// Bottom edge in the parent's coordinates; load places each next element below it.
double weiboCellBottom(const pf::View& view) { return view.frame().y() + view.frame().height(); }

// Formats two counts with a printf format; anything past the 160-byte buffer is cut off by
// snprintf. A format with one conversion ignores the second count.
std::string weiboCellCounts(const char* format, int64_t a, int64_t b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, static_cast<long long>(a), static_cast<long long>(b));
    return buf;
}

// Takes the text between the first '>' and the first "</a>": for <a href="x">Web</a> it returns
// Web. A missing marker, or a closing tag before the first '>', gives an empty source, which load
// then leaves undrawn.
std::string weiboCellSource(const std::string& source) {
    const size_t open = source.find('>');
    const size_t close = source.find("</a>");
    if (open == std::string::npos || close == std::string::npos || close <= open) return {};
    return source.substr(open + 1, close - open - 1);
}

} // namespace

// The status id becomes the cellIdentifier that every delegate call carries, so the list can find
// the tapped status from it.
WeiboCell::Content WeiboCell::Content::fromStatus(const pf::Value& status, bool withListFlag, bool showLineView) {
    Content c;
    const int64_t id = pf::integerAt(status, "id");
    c.cellIdentifier = std::to_string(id);
    const pf::Value& user = pf::member(status, "user");
    c.headerImageViewUrl = pf::textAt(user, "profile_image_url");
    c.headerImageViewGuid = pf::textAt(user, "profile_url");
    c.showVerifiedImageView = pf::booleanAt(user, "verified");
    c.name = pf::textAt(user, "screen_name");
    c.date = WeiboText::dateText(pf::textAt(status, "created_at"));
    c.info = pf::textAt(status, "text");
    c.comefrom = weiboCellSource(pf::textAt(status, "source"));
    c.myRepostCount = pf::integerAt(status, "reposts_count");
    c.myCommentCount = pf::integerAt(status, "comments_count");
    c.showLineView = showLineView;
    const pf::Value& reposted = pf::member(status, "retweeted_status");
    const std::string repostText = pf::textAt(reposted, "text");
    // Example: with withListFlag set and weibocontentid 0, a status whose reposted status has text
    // is still drawn as a plain status, with its own picture and counts.
    const bool withRepost = !repostText.empty() && (!withListFlag || pf::integerAt(status, "weibocontentid") != 0);
    if (withRepost) {
        c.rePostInfo = repostText;
        c.rePostInfoImageViewUrl = pf::textAt(reposted, "bmiddle_pic");
        // Picture guids are "small" plus the id of the status that owns the picture, so the
        // reposted picture is keyed by the reposted status's id.
        if (!c.rePostInfoImageViewUrl.empty())
            c.rePostInfoImageViewGuid = "small" + std::to_string(pf::integerAt(reposted, "id"));
        // With a repost, the counts under the reposted block are the reposted status's;
        // myRepostCount and myCommentCount stay the status's own.
        c.rePostCount = pf::integerAt(reposted, "reposts_count");
        c.commentCount = pf::integerAt(reposted, "comments_count");
    } else {
        c.infoImageViewUrl = pf::textAt(status, "bmiddle_pic");
        if (!c.infoImageViewUrl.empty()) c.infoImageViewGuid = "small" + std::to_string(id);
        // Without a repost, the block counts repeat the status's own counts.
        c.rePostCount = c.myRepostCount;
        c.commentCount = c.myCommentCount;
    }
    return c;
}

WeiboCell::WeiboCell(Token token, std::string reuseIdentifier)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

WeiboCell::~WeiboCell() {
    // Detaches the cell as the picture's delegate so the picture reports no further clicks to it.
    if (m_infoImageView) m_infoImageView->setDelegate({});
}

// The style argument is ignored: every cell gets the default style and no selection highlight.
std::shared_ptr<WeiboCell> WeiboCell::initWithStyle(pf::TableViewCellStyle, const std::string& reuseIdentifier) {
    return std::make_shared<WeiboCell>(Token{}, reuseIdentifier);
}

// The three names pick the phone, tablet list and tablet user geometry in that order.
void WeiboCell::loadCellIdentifier(const Content& content) { load(Layout::Phone, content); }
void WeiboCell::loadiPadCellIdentifier(const Content& content) { load(Layout::TabletList, content); }
void WeiboCell::loadWeiboUseriPadCellIdentifier(const Content& content) { load(Layout::TabletUser, content); }

double WeiboCell::separatorThickness() {
    // Compares the current mode in both orientations: a 768 by 1024 mode counts as 1024 by 768 and
    // gives 1.0, while a size such as 640 by 1136 gives 0.5.
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    const auto is = [&](double w, double h) {
        return (mode.width == w && mode.height == h) || (mode.width == h && mode.height == w);
    };
    return is(320, 480) || is(1024, 768) ? 1.0 : 0.5;
}

std::shared_ptr<pf::Label> WeiboCell::makeGreyLabel(double fontSize) {
    auto label = pf::Label::create();
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(pf::Color::darkGray());
    label->setFont(pf::Font::systemFont(fontSize));
    return label;
}

// The cell becomes each picture's delegate, and the identifier tells qbWebViewWithImageClicked
// which kind was tapped; the picture's maxWidth is its frame's width.
std::shared_ptr<QBWebViewWithImage> WeiboCell::makePicture(const pf::Rect& frame, const std::string& url,
                                                           const std::string& guid, const char* identifier) {
    auto picture = QBWebViewWithImage::initWithFrame(frame, url, guid);
    picture->setMaxWidth(frame.width());
    picture->setIsResetImageViewFrame(true);
    picture->setDelegate(std::static_pointer_cast<QBWebViewWithImageDelegate>(sharedSelf<WeiboCell>()));
    picture->setReuseIdentifier(identifier);
    return picture;
}

void WeiboCell::load(Layout layout, const Content& c) {
    const WeiboCellGeometry& g = weiboCellGeometry(layout);
    const bool tablet = layout != Layout::Phone;
    auto self = sharedSelf<WeiboCell>();
    const auto& content = contentView();
    const auto old = content->subviews();
    // Removing every subview first is what hides an element whose Content text is empty: cached
    // labels stay alive for reuse but are re-added only when drawn.
    for (const auto& v : old) v->removeFromSuperview();
    m_cellIdentifier = c.cellIdentifier;
    // These views are rebuilt on each call and dropped here; the name, date, badge, count labels
    // and comment button survive across calls and are only refreshed.
    m_infoLabel.reset();
    m_rePostInfoLabel.reset();
    m_rePostInfoImageView.reset();
    m_rePostBoxView.reset();
    m_lineView.reset();

    if (!c.headerImageViewUrl.empty()) {
        auto holder = pf::View::create(g.avatar);
        holder->setBackgroundColor(pf::Color::whiteColor());
        // A round holder the avatar's size; with the 30-point image inset 2 points, a 34-point
        // avatar gets a 2-point white ring.
        holder->layer().setCornerRadius(g.avatar.width() / 2);
        holder->setClipsToBounds(true);
        content->addSubview(holder);
        m_headerImageView =
            QBWebViewWithImage::initWithFrame({2, 2, 30, 30}, c.headerImageViewUrl, c.headerImageViewGuid);
        m_headerImageView->setMaxWidth(30);
        m_headerImageView->layer().setCornerRadius(15);
        m_headerImageView->setClipsToBounds(true);
        m_headerImageView->setReuseIdentifier(kHeaderIdentifier);
        m_headerImageView->setDelegate(std::static_pointer_cast<QBWebViewWithImageDelegate>(self));
        holder->addSubview(m_headerImageView);
    } else {
        m_headerImageView.reset();
    }
    if (c.showVerifiedImageView) {
        if (!m_verifiedImageView) {
            m_verifiedImageView = pf::ImageView::create();
            m_verifiedImageView->setImage(pf::Image::named(kVerifiedPicture));
        }
        m_verifiedImageView->setFrame(g.badge);
        content->addSubview(m_verifiedImageView);
    }
    if (!c.name.empty()) {
        if (!m_nameLabel) {
            m_nameLabel = pf::Label::create();
            m_nameLabel->setBackgroundColor(pf::Color::clear());
            m_nameLabel->setTextColor(pf::Color::black());
            m_nameLabel->setFont(pf::Font::systemFont(18));
        }
        m_nameLabel->setFrame(g.name);
        m_nameLabel->setText(c.name);
        content->addSubview(m_nameLabel);
    }
    if (!m_dateLabel) m_dateLabel = makeGreyLabel(12);
    // On the phone the date sits at a fixed spot under the name; tablets place it below the body
    // and pictures further down.
    if (!tablet) {
        m_dateLabel->setFrame({60, 40, 232, 12});
        m_dateLabel->setText(c.date);
        content->addSubview(m_dateLabel);
    }
    if (g.comment.width() > 0) {
        // Created once per cell, so the tap target is added once however often the cell is
        // reloaded; the closure holds the cell weakly, so the button does not keep it alive.
        if (!m_commentButton) {
            m_commentButton = pf::Button::create(pf::ButtonType::Custom);
            m_commentButton->setImage(pf::Image::named(kCommentPicture));
            std::weak_ptr<WeiboCell> weak = self;
            m_commentButton->addTarget(
                weak,
                [weak](pf::Control&) {
                    if (auto me = weak.lock()) me->commentButtonClick();
                },
                pf::ControlEvent::TouchUpInside);
        }
        m_commentButton->setFrame(g.comment);
        content->addSubview(m_commentButton);
    }

    const auto labelDelegate = std::static_pointer_cast<pf::RichTextLabelDelegate>(self);
    const pf::Font bodyFont = pf::Font::systemFont(WeiboText::kFontSize);
    // bodyB is the body text's bottom, or the body's top when there is no text, and anchors both
    // the reposted block and the own picture.
    double bodyB = g.body.y;
    if (!c.info.empty()) {
        m_infoLabel =
            WeiboText::parseText(c.info, {g.body.x, g.body.y, g.bodyWidth, kLabelStartHeight}, bodyFont, labelDelegate);
        content->addSubview(m_infoLabel);
        bodyB = weiboCellBottom(*m_infoLabel);
    }
    double b = bodyB;

    // A reposted block and the status's own picture exclude each other: fromStatus fills only one
    // of them.
    if (!c.rePostInfo.empty()) {
        m_rePostInfoLabel = WeiboText::parseText(
            c.rePostInfo, {g.repostBodyX, bodyB + 27, g.repostBodyWidth, kLabelStartHeight}, bodyFont, labelDelegate);
        content->addSubview(m_rePostInfoLabel);
        b = weiboCellBottom(*m_rePostInfoLabel);
        if (!c.rePostInfoImageViewUrl.empty()) {
            m_rePostInfoImageView = makePicture({g.repostPictureX, b + 9, g.repostPictureWidth, g.repostPictureHeight},
                                                c.rePostInfoImageViewUrl, c.rePostInfoImageViewGuid, kInfoIdentifier);
            content->addSubview(m_rePostInfoImageView);
            b = weiboCellBottom(*m_rePostInfoImageView);
        }
        if (!m_rePostCommentLabel) {
            m_rePostCommentLabel = makeGreyLabel(9);
            m_rePostCommentLabel->setTextAlignment(pf::TextAlignment::Right);
        }
        // Counts line, 10 tall and 9 below the previous bottom, right-aligned in the block.
        m_rePostCommentLabel->setFrame({g.repostCountsX, b + 9, g.repostCountsWidth, 10});
        m_rePostCommentLabel->setText(weiboCellCounts("转发（%lld）| 评论（%lld）", c.rePostCount, c.commentCount));
        content->addSubview(m_rePostCommentLabel);
        b = weiboCellBottom(*m_rePostCommentLabel);

        auto box = pf::Image::named(kRepostBoxPicture);
        const pf::Size size = box->size();
        // The caps end just before the middle pixel, which alone stretches: a 21-by-21 image gets
        // top and left caps of 10 and bottom and right caps of 10.
        const double left = std::floor(size.width / 2);
        const double top = std::floor(size.height / 2);
        box = box->resizable({top, left, std::max(0.0, size.height - top - 1), std::max(0.0, size.width - left - 1)});
        // The box runs from 11 below the body text to 13 below the counts line and goes in at
        // index 0, so it lies behind the reposted text and picture.
        const double boxTop = bodyB + 11;
        m_rePostBoxView = pf::ImageView::create({g.boxX, boxTop, g.boxWidth, b + 13 - boxTop});
        m_rePostBoxView->setImage(box);
        content->insertSubview(m_rePostBoxView, 0);
        b = weiboCellBottom(*m_rePostBoxView);
    } else if (!c.infoImageViewUrl.empty()) {
        // The previous own picture is still held in the member; its delegate is cleared and it is
        // removed before being replaced.
        if (m_infoImageView) {
            m_infoImageView->setDelegate({});
            m_infoImageView->removeFromSuperview();
        }
        m_infoImageView = makePicture({g.pictureX, bodyB + 10, g.pictureWidth, g.pictureHeight}, c.infoImageViewUrl,
                                      c.infoImageViewGuid, kInfoIdentifier);
        content->addSubview(m_infoImageView);
        b = weiboCellBottom(*m_infoImageView);
    }

    if (tablet) {
        const double nameX = g.name.x();
        // The date starts at the name's x, 18 below the last bottom, and shrinks to its text so
        // the source can follow 20 points to its right; with no date, the source takes the date's
        // place.
        m_dateLabel->setFrame({nameX, b + 18, 200, 12});
        m_dateLabel->setText(c.date);
        m_dateLabel->sizeToFit();
        content->addSubview(m_dateLabel);
        const pf::Rect date = m_dateLabel->frame();
        b = weiboCellBottom(*m_dateLabel);
        if (!c.comefrom.empty()) {
            if (!m_comefromLabel) m_comefromLabel = makeGreyLabel(12);
            if (c.date.empty()) m_comefromLabel->setFrame({nameX, date.y(), 200, 12});
            else m_comefromLabel->setFrame({date.x() + date.width() + 20, date.y(), 200, 12});
            m_comefromLabel->setText("来自 " + c.comefrom);
            m_comefromLabel->sizeToFit();
            content->addSubview(m_comefromLabel);
            b = weiboCellBottom(*m_comefromLabel);
        }
        if (!m_myRepostCommentLabel) {
            m_myRepostCommentLabel = makeGreyLabel(12);
            m_myRepostCommentLabel->setTextAlignment(pf::TextAlignment::Right);
        }
        // Own counts share the date's row, so they add nothing to the height; the list layout
        // shows both counts, the user layout only reposts, its format ignoring the zero passed
        // second.
        m_myRepostCommentLabel->setFrame({g.ownCountsX, date.y(), g.ownCountsWidth, date.height()});
        m_myRepostCommentLabel->setText(
            layout == Layout::TabletList
                ? weiboCellCounts("转发（%lld） 评论（%lld）", c.myRepostCount, c.myCommentCount)
                : weiboCellCounts("转发（%lld）", c.myRepostCount, 0));
        content->addSubview(m_myRepostCommentLabel);
    }

    m_height = b + g.heightPad;
    // Tablet rows are 1024 wide; phone rows take the device's screen width.
    const double contentWidth = tablet ? 1024 : pf::Environment::current().device().screenWidth;
    setFrame({frame().x(), frame().y(), contentWidth, m_height});
    content->setFrame({0, 0, contentWidth, m_height});
    if (c.showLineView) {
        const double thickness = separatorThickness();
        const double width = tablet ? 1004 : pf::Environment::current().device().screenWidth - 20;
        // The separator lies on the row's last point, inset 10 on each side (1004 = 1024 - 20 on
        // tablets).
        m_lineView = pf::View::create({10, m_height - 1, width, thickness});
        m_lineView->setBackgroundColor(QBUtil::colorWithRed(220, 220, 220));
        content->addSubview(m_lineView);
    }
}

// Must match load step for step. For a phone status with a 40-point body and its own picture, b =
// 65 + 40 + 10 + 163 = 278, and the height is 278 + 10 = 288.
double WeiboCell::heightFor(Layout layout, const Content& c) {
    // load's sums, in its order, over the measured texts.
    const WeiboCellGeometry& g = weiboCellGeometry(layout);
    const pf::Font bodyFont = pf::Font::systemFont(WeiboText::kFontSize);
    double bodyB = g.body.y;
    if (!c.info.empty()) bodyB += WeiboText::textHeight(c.info, g.bodyWidth, bodyFont);
    double b = bodyB;
    if (!c.rePostInfo.empty()) {
        b = bodyB + 27 + WeiboText::textHeight(c.rePostInfo, g.repostBodyWidth, bodyFont);
        // Each term is one of load's offsets: 9 above the picture, 9 above the 10-tall counts
        // line, and 13 of box below it.
        if (!c.rePostInfoImageViewUrl.empty()) b += 9 + g.repostPictureHeight;
        b += 9 + 10 + 13;
    } else if (!c.infoImageViewUrl.empty()) {
        b = bodyB + 10 + g.pictureHeight;
    }
    if (layout != Layout::Phone) {
        // The date and source labels fit their one line of grey text.
        const double line = pf::TextMetric::lineHeight(12);
        const double dateY = b + 18;
        b = dateY + (c.date.empty() ? 0 : line);
        if (!c.comefrom.empty()) b = dateY + line;
    }
    return b + g.heightPad;
}

void WeiboCell::commentButtonClick() {
    // Reported by cellIdentifier; nothing happens once the delegate is gone.
    if (auto d = liveDelegate()) d->weiboCellCommentButtonDidClickWithReuseIdentifier(m_cellIdentifier);
}

void WeiboCell::qbWebViewWithImageClicked(QBWebViewWithImage& view) {
    auto d = liveDelegate();
    if (!d) return;
    // The own and the reposted picture both carry kInfoIdentifier, so either reports as an
    // info-picture tap; avatars report as header taps.
    if (view.reuseIdentifier() == kHeaderIdentifier)
        d->weiboCellHeaderImageViewDidClickWithReuseIdentifier(m_cellIdentifier);
    else if (view.reuseIdentifier() == kInfoIdentifier)
        d->weiboCellInfoImageViewDidClickWithReuseIdentifier(m_cellIdentifier);
}

void WeiboCell::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    auto d = liveDelegate();
    if (d && url.rfind("http://", 0) == 0) d->weiboCellRClabelDidSelectLinkWithURL(url);
}

void WeiboCell::richTextLabelDidTapOutsideLinks(pf::RichTextLabel&) {
    // A tap on the text away from any link selects the row.
    if (auto d = liveDelegate()) d->weiboCellRClabelDidSelectWithReuseIdentifier(m_cellIdentifier);
}

void WeiboCell::startVisibleAvatars(const pf::TableView& table) {
    // Cells that are not WeiboCell, and rows without an avatar, are skipped.
    for (const auto& c : table.visibleCells())
        if (auto cell = std::dynamic_pointer_cast<WeiboCell>(c); cell && cell->headerImageView())
            cell->headerImageView()->startRequestImage();
}

void WeiboCell::startVisiblePictures(const pf::TableView& table) {
    for (const auto& c : table.visibleCells()) {
        auto cell = std::dynamic_pointer_cast<WeiboCell>(c);
        if (!cell) continue;
        // Both the own and the reposted picture of each visible row are started.
        for (const auto& picture : {cell->infoImageView(), cell->rePostInfoImageView()})
            if (picture) picture->startRequestImage();
    }
}
