/*
 * Shows one status in a right-hand panel. loadView builds the bar with close and follow controls,
 * the table, a tab header for reposts and comments, and the comment/repost button group.
 * viewDidLoad places the panel, adds the tab buttons and calls resetData, which fills the header
 * and asks for comments and reposts. The table's first section header is the status view from
 * creatMainInfoView, the second is the tab header, and rows come from chosenItems for the tab in
 * m_currentSelected. The follow area switches among a refresh button, a spinner and a follow or
 * unfollow button as the shared microblog manager answers; each action first passes the login
 * gate.
 */
#include "microblog/QBWeiboInfoiPadViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/TabletWeiboActions.h"
#include "microblog/WeiboText.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "widgets/QBWebViewWithImage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// The bar's height; the table starts right below it.
constexpr double kWeiboInfoTopBar = 44;
// A comment or repost row: its text's top, width and size, and the room below it.
constexpr double kWeiboInfoRowTextY = 35;
constexpr double kWeiboInfoRowTextWidth = 365;
constexpr double kWeiboInfoRowFontSize = 14;
constexpr double kWeiboInfoRowPad = 10;

double weiboInfoBottom(const pf::View& v) { return v.frame().y() + v.frame().height(); }
double weiboInfoRight(const pf::View& v) { return v.frame().x() + v.frame().width(); }
// On a pad the width is fixed at 1024.
double weiboInfoScreenWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }

std::string weiboInfoTabText(const char* word, int64_t count) {
    // A count of -1 reads as 0, so the label shows the word followed by 0.
    return std::string(word) + " " + std::to_string(count == -1 ? 0 : count);
}

std::shared_ptr<pf::Label> weiboInfoLabel(const pf::Rect& frame, double size, const pf::Color& colour) {
    auto label = pf::Label::create(frame);
    label->setFont(pf::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

// A circle of the given diameter centred on the centre point.
std::shared_ptr<pf::View> weiboInfoCircle(const pf::Point& centre, double diameter, const pf::Color& colour) {
    auto circle = pf::View::create({centre.x - diameter / 2, centre.y - diameter / 2, diameter, diameter});
    circle->setBackgroundColor(colour);
    circle->layer().setCornerRadius(diameter / 2);
    return circle;
}

// The ringed round avatar of the main view and the rows.
std::shared_ptr<QBWebViewWithImage> weiboInfoAvatar(pf::View& into, const pf::Rect& ring, double inner, double backing,
                                                    const pf::Value& user) {
    // The ring and the backing disc share one grey; the avatar gets the backing disc's frame on
    // top of them.
    const pf::Color grey = QBUtil::colorWithRed(220, 220, 220);
    const pf::Point centre{ring.x() + ring.width() / 2, ring.y() + ring.height() / 2};
    into.addSubview(weiboInfoCircle(centre, ring.width(), grey));
    into.addSubview(weiboInfoCircle(centre, inner, pf::Color::whiteColor()));
    auto back = weiboInfoCircle(centre, backing, grey);
    into.addSubview(back);
    auto avatar = QBWebViewWithImage::initWithFrame(back->frame(), pf::textAt(user, "profile_image_url"),
                                                    pf::textAt(user, "profile_url"));
    avatar->setBackgroundColor(pf::Color::clear());
    avatar->layer().setCornerRadius(backing / 2);
    // The avatar's first subview, its picture, is rounded and clipped to the backing circle.
    if (!avatar->subviews().empty()) {
        avatar->subviews().front()->layer().setCornerRadius(backing / 2);
        avatar->subviews().front()->layer().setMasksToBounds(true);
    }
    into.addSubview(avatar);
    return avatar;
}

std::string weiboInfoDate(const pf::Value& item, const char* pattern) {
    const auto when = WeiboText::parseCreatedAt(pf::textAt(item, "created_at"));
    // A created_at that does not parse gives empty text. With a pattern the date is formatted by
    // it; without one the relative date text is used.
    if (!when) return {};
    if (pattern) return pf::DateFormatter(pattern).format(*when);
    return WeiboText::dateText(pf::textAt(item, "created_at"));
}

// The client's name inside the service's anchor; none without the marker or the closing tag.
std::string weiboInfoClientName(const std::string& source) {
    // A source such as rel="nofollow">Name</a> yields Name.
    static const std::string marker = "nofollow\">";
    const auto start = source.find(marker);
    if (start == std::string::npos) return {};
    const auto from = start + marker.size();
    const auto end = source.find("</a>", from);
    if (end == std::string::npos) return {};
    return source.substr(from, end - from);
}

bool weiboInfoIsRepost(const pf::Value& status) {
    // A repost is a status whose retweeted_status is present and not null.
    return status.is_object() && status.contains("retweeted_status") && !status["retweeted_status"].is_null();
}

} // namespace

QBWeiboInfoiPadViewController::~QBWeiboInfoiPadViewController() {
    if (m_infoTableView) {
        // The table's delegate and data source are cleared when the panel goes away.
        m_infoTableView->setDelegate({});
        m_infoTableView->setDataSource({});
    }
}

std::shared_ptr<QBWeiboInfoiPadViewController>
QBWeiboInfoiPadViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBWeiboInfoiPadViewController>(nibName);
}

// What the layout file holds: a right-hand panel with a bar (close button, follow area), the
// table, the tab header and the action group.
void QBWeiboInfoiPadViewController::loadView() {
    const double h = pf::Environment::current().device().screenHeight;
    // A pad panel is fixed at 768 tall and kPanelWidth wide; other devices use the screen.
    const double height = pf::isPad() ? 768 : h;
    const double w = pf::isPad() ? kPanelWidth : pf::Environment::current().device().screenWidth;
    auto root = pf::View::create({0, 0, w, height});
    setView(root);
    auto self = sharedSelf<QBWeiboInfoiPadViewController>();

    m_weiboInfoView = pf::View::create({0, 0, w, height});
    m_weiboInfoView->setName("weiboInfoView");
    m_weiboInfoView->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    auto bar = pf::View::create({0, 0, w, kWeiboInfoTopBar});
    bar->setBackgroundColor(pf::Color::whiteColor());
    auto close = pf::Button::create(pf::ButtonType::Custom, {8, 7, 60, 30});
    close->setName("weiboInfoClose");
    close->setTitle("关闭");
    close->setTitleColor(QBUtil::colorWithRed(65, 175, 232));
    close->addTarget(self, &QBWeiboInfoiPadViewController::closeButtonClick, pf::ControlEvent::TouchUpInside);
    bar->addSubview(close);
    auto title = weiboInfoLabel({0, 7, w, 30}, 18, pf::Color::black());
    title->setText("微博正文");
    title->setTextAlignment(pf::TextAlignment::Center);
    title->setUserInteractionEnabled(false);
    // The title is inserted at index 0, below the close button, and takes no touches, so taps
    // reach the button.
    bar->insertSubview(title, 0);
    m_friendView = pf::View::create({w - 92, 8, 80, 28});
    m_friendView->setName("weiboInfoFriendView");
    bar->addSubview(m_friendView);
    m_weiboInfoView->addSubview(bar);

    m_infoTableView = pf::TableView::create({0, kWeiboInfoTopBar, w, height - kWeiboInfoTopBar});
    m_infoTableView->setName("weiboInfoTable");
    m_infoTableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_infoTableView->setBackgroundColor(pf::Color::clear());
    m_infoTableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_infoTableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_weiboInfoView->addSubview(m_infoTableView);

    m_mcrView = pf::View::create({0, 0, 90, 30});
    // The lambda captures by reference and is used only inside loadView.
    const auto action = [&](double x, const char* name, const char* text,
                            void (QBWeiboInfoiPadViewController::*act)()) {
        auto button = pf::Button::create(pf::ButtonType::Custom, {x, 0, 42, 30});
        button->setName(name);
        button->setTitle(text);
        button->setTitleColor(QBUtil::colorWithRed(65, 175, 232));
        button->addTarget(self, act, pf::ControlEvent::TouchUpInside);
        m_mcrView->addSubview(button);
    };
    action(0, "weiboInfoComment", "评论", &QBWeiboInfoiPadViewController::commentButtonClick);
    // Two 42-point buttons at 0 and 46 fill the 90-point group.
    action(46, "weiboInfoRepost", "转发", &QBWeiboInfoiPadViewController::repostButtonClick);

    m_rcHeaderView = pf::View::create({0, 0, w, 40});
    m_rcHeaderView->setName("weiboInfoTabs");
    m_rcHeaderView->setBackgroundColor(pf::Color::whiteColor());
    m_repostLabel = weiboInfoLabel({20, 10, 80, 20}, 15, pf::Color::lightGray());
    m_verticalLabel = weiboInfoLabel({0, 10, 10, 20}, 15, pf::Color::lightGray());
    m_verticalLabel->setText("|");
    m_commentLabel = weiboInfoLabel({0, 10, 80, 20}, 15, pf::Color::black());
    // Order: repost count, separator, comment count; resetHeaderViewData sets their x positions.
    for (const auto& label : {m_repostLabel, m_verticalLabel, m_commentLabel}) m_rcHeaderView->addSubview(label);
    // The marker is placed from the repost label's left edge.
    m_rcLineHolder = pf::View::create({20, 36, w - 40, 3});
    m_rcLineView = pf::ImageView::withImage(pf::Image::named(kMarkerPicture));
    // A 30-by-3 marker at y 36 of the 40-point tab header.
    m_rcLineView->setFrame({0, 0, 30, 3});
    m_rcLineView->setBackgroundColor(QBUtil::colorWithRed(65, 175, 232));
    m_rcLineHolder->addSubview(m_rcLineView);
    m_rcHeaderView->addSubview(m_rcLineHolder);

    // Until one of its controls is used the follow area offers the follow state.
    auto refresh = pf::Button::create(pf::ButtonType::Custom, m_friendView->bounds());
    refresh->setTitle(kRefreshTitle);
    refresh->setTitleColor(pf::Color::darkGray());
    refresh->addTarget(self, &QBWeiboInfoiPadViewController::refushFriendButtonClick, pf::ControlEvent::TouchUpInside);
    m_friendView->addSubview(refresh);
}

void QBWeiboInfoiPadViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    loadSubviews();
}

void QBWeiboInfoiPadViewController::loadSubviews() {
    const pf::Rect f = m_weiboInfoView->frame();
    // Below system 7 the panel moves up 20 points.
    const double y = pf::Environment::current().device().systemVersionNumber() >= 7.0 ? 0 : -20;
    m_weiboInfoView->setFrame({0, y, f.width(), f.height()});
    m_weiboInfoView->layer().setShadowColor(pf::Color::black());
    m_weiboInfoView->layer().setShadowOpacity(1.0);
    m_weiboInfoView->layer().setShadowOffset({0, 0});
    view()->addSubview(m_weiboInfoView);

    auto self = sharedSelf<QBWeiboInfoiPadViewController>();
    m_reportLabelButton = pf::Button::create(pf::ButtonType::Custom);
    // The tab buttons are created without frames; resetHeaderViewData lays them over the labels.
    m_reportLabelButton->addTarget<StatusThreadScreen>(self, &StatusThreadScreen::reportLabelTaped,
                                                       pf::ControlEvent::TouchUpInside);
    m_rcHeaderView->addSubview(m_reportLabelButton);
    m_commentLabelButton = pf::Button::create(pf::ButtonType::Custom);
    m_commentLabelButton->addTarget<StatusThreadScreen>(self, &StatusThreadScreen::commentLabelTaped,
                                                        pf::ControlEvent::TouchUpInside);
    m_rcHeaderView->addSubview(m_commentLabelButton);

    // Must follow the buttons' creation, since resetHeaderViewData sets their frames.
    resetData();
    // A 15-point footer leaves room below the last row.
    m_infoTableView->setTableFooterView(pf::View::create({0, 0, weiboInfoScreenWidth(), 15}));

    // The comment composer is built once and kept invisible (alpha 0) until commentButtonClick
    // shows it.
    m_commentViewController = QBiPadCommentViewController::initWithNibName();
    m_commentViewController->view()->setBackgroundColor(pf::Color::clear());
    m_commentViewController->view()->setAlpha(0);
}

// MARK: Showing a status

void QBWeiboInfoiPadViewController::resetData() {
    // The tabs are cleared before the header is filled again and the two lists are asked for.
    clearTabs();
    pf::Analytics::shared().beginLogPageView(kPageIn);
    pf::Analytics::shared().endLogPageView(kPageOut);
    resetHeaderViewData();
    requestComments();
    requestReposts();
}

std::string QBWeiboInfoiPadViewController::authorID() const {
    return std::to_string(pf::integerAt(pf::member(m_dataDictionary, "user"), "id"));
}

// The host builds the panel before any status is chosen: nothing to ask for then.
bool QBWeiboInfoiPadViewController::hasStatus() const {
    // True only when the status is an object with an id.
    return m_dataDictionary.is_object() && m_dataDictionary.contains("id");
}

void QBWeiboInfoiPadViewController::aboutToAsk() {
    // The panel becomes the shared manager's delegate so the follow and binding answers below
    // reach it.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiboInfoiPadViewController>()));
}

// MARK: Tab header

void QBWeiboInfoiPadViewController::resetHeaderViewData() {
    m_repostLabel->setText(weiboInfoTabText("转发", repostCount()));
    m_repostLabel->sizeToFit();
    // Each tab button copies its label's frame, so a tap on the text picks the tab.
    m_reportLabelButton->setFrame(m_repostLabel->frame());
    const pf::Rect r = m_repostLabel->frame();
    const pf::Rect v = m_verticalLabel->frame();
    // The separator sits 5 points right of the repost label; the comment label follows 5 points
    // after it.
    m_verticalLabel->setFrame({weiboInfoRight(*m_repostLabel) + 5, v.y(), v.width(), r.height()});
    m_verticalLabel->sizeToFit();
    const pf::Rect c = m_commentLabel->frame();
    m_commentLabel->setFrame({weiboInfoRight(*m_verticalLabel) + 5, c.y(), c.width(), c.height()});
    m_commentLabel->setText(weiboInfoTabText("评论", commentCount()));
    m_commentLabel->sizeToFit();
    m_commentLabelButton->setFrame(m_commentLabel->frame());
    placeMarker();
    m_infoTableView->reloadData();
}

void QBWeiboInfoiPadViewController::placeMarker() {
    const auto& chosen = m_currentSelected == 1 ? m_commentLabel : m_repostLabel;
    const pf::Rect m = m_rcLineView->frame();
    // Placed in holder coordinates, which start at the repost label's x. Worked: repost label at
    // 20, width 60, marker 30 gives x = 0 + 30 - 15 = 15, centring the marker on the label; a
    // comment label at 95, width 50 gives 75 + 25 - 15 = 85.
    const double x = (chosen->frame().x() - m_repostLabel->frame().x()) + chosen->frame().width() / 2 - m.width() / 2;
    m_rcLineView->setFrame({x, m.y(), m.width(), m.height()});
}

void QBWeiboInfoiPadViewController::selectTab(int selected) {
    const pf::Color repost = m_repostLabel->textColor();
    m_repostLabel->setTextColor(m_commentLabel->textColor());
    // The two labels trade colours, so the black highlight moves with each call.
    m_commentLabel->setTextColor(repost);
    m_currentSelected = selected;
    placeMarker();
    m_infoTableView->reloadData();
    // The newly shown rows' avatars start downloading.
    requestCellHeaderImage();
}

// MARK: Table

double QBWeiboInfoiPadViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    // The row's sums over its measured text: the table builds rows only for what it shows.
    const auto& list = chosenItems();
    // Rows outside the chosen list are 0 tall.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size()) return 0;
    const pf::Value& item = list[static_cast<size_t>(indexPath.row)];
    // Same sums as creatTableViewCellViewAtIndex: text top 35, its height at 365 wide in 14-point
    // type, then 10. A 34-point text gives 79.
    return kWeiboInfoRowTextY +
           WeiboText::textHeight(pf::textAt(item, "text"), kWeiboInfoRowTextWidth,
                                 pf::Font::systemFont(kWeiboInfoRowFontSize)) +
           kWeiboInfoRowPad;
}

std::shared_ptr<pf::TableViewCell>
QBWeiboInfoiPadViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                              const pf::IndexPath& indexPath) {
    const auto& list = chosenItems();
    // An out-of-range row gets an empty default cell.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= list.size())
        return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    // Cells are kept per item: one made for this item is shown again as it is.
    const std::string identifier = std::to_string(pf::integerAt(list[static_cast<size_t>(indexPath.row)], "id"));
    // A cell found under this id is returned with its content unchanged.
    if (auto reused = tableView.dequeueReusableCellWithIdentifier(identifier)) return reused;
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Value1, identifier);
    cell->setBackgroundColor(pf::Color::clear());
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    // The row view is null only for an out-of-range index, which leaves the cell empty.
    if (auto row = creatTableViewCellViewAtIndex(indexPath.row)) cell->contentView()->addSubview(row);
    return cell;
}

double QBWeiboInfoiPadViewController::tableViewHeightForHeaderInSection(pf::TableView&, int section) {
    // Without a status both headers are 0 tall and empty.
    if (!m_dataDictionary.is_object() || m_dataDictionary.empty()) return 0;
    // A whole status view is built here only to read its height; viewForHeader builds another.
    if (section == 0) return creatMainInfoView()->frame().height();
    return m_rcHeaderView->frame().height();
}

std::shared_ptr<pf::View> QBWeiboInfoiPadViewController::tableViewViewForHeaderInSection(pf::TableView&, int section) {
    if (!m_dataDictionary.is_object() || m_dataDictionary.empty()) return pf::View::create({0, 0, 0, 0});
    if (section == 0) return creatMainInfoView();
    // The same tab header view is returned every time.
    return m_rcHeaderView;
}

void QBWeiboInfoiPadViewController::requestCellHeaderImage() {
    // Row avatars are found by kAvatarTag in the visible cells.
    for (const auto& cell : m_infoTableView->visibleCells())
        if (auto avatar = std::dynamic_pointer_cast<QBWebViewWithImage>(cell->viewWithTag(kAvatarTag)))
            avatar->startRequestImage();
}

// MARK: Main status view and rows

std::shared_ptr<pf::View> QBWeiboInfoiPadViewController::creatMainInfoView() {
    const double tableWidth = m_infoTableView->frame().width();
    // The 300-point heights are placeholders; the end of this method sets the real ones.
    auto outer = pf::View::create({0, 0, tableWidth, 300});
    outer->setName("weiboInfoMain");
    auto content = pf::View::create({0, 0, tableWidth, 300});
    outer->addSubview(content);
    const pf::Value& status = m_dataDictionary;
    const pf::Value& user = pf::member(status, "user");
    auto self = sharedSelf<QBWeiboInfoiPadViewController>();
    const std::weak_ptr<pf::RichTextLabelDelegate> labelDelegate =
        std::static_pointer_cast<pf::RichTextLabelDelegate>(self);

    auto avatar = weiboInfoAvatar(*content, {21, 14, 50, 50}, 48, 42, user);
    // The main avatar downloads at once, unlike row avatars, which wait for
    // requestCellHeaderImage.
    avatar->startRequestImage();
    if (pf::booleanAt(user, "verified")) {
        auto badge = pf::ImageView::withImage(pf::Image::named(kVerifiedPicture));
        badge->setFrame({57, 50, 14, 14});
        content->addSubview(badge);
    }
    auto name = weiboInfoLabel({85, 23, 200, 28}, 26, pf::Color::black());
    name->setName("weiboInfoName");
    name->setText(pf::textAt(user, "screen_name"));
    name->sizeToFit();
    // The name keeps its fitted width up to 200 points.
    name->setFrame({85, 23, std::min(200.0, name->frame().width()), name->frame().height()});
    content->addSubview(name);
    // The one button group is placed at x 360 in each newly built main view.
    m_mcrView->setFrame({360, 20, m_mcrView->frame().width(), m_mcrView->frame().height()});
    content->addSubview(m_mcrView);

    const pf::Font font = pf::Font::systemFont(18);
    // 1000 is the text's height limit; parseText sizes the label.
    auto text = WeiboText::parseText(pf::textAt(status, "text"), {15, 82, 420, 1000}, font, labelDelegate);
    text->setName("weiboInfoText");
    content->addSubview(text);
    double bottom = weiboInfoBottom(*text);

    const auto picture = [&](const pf::Rect& frame, const pf::Value& owner) {
        auto view = QBWebViewWithImage::initWithFrame(frame, pf::textAt(owner, "thumbnail_pic"),
                                                      "small" + std::to_string(pf::integerAt(owner, "id")));
        view->setBackgroundColor(pf::Color::clear());
        view->setIsResetImageViewFrame(true);
        view->setDelegate(std::static_pointer_cast<QBWebViewWithImageDelegate>(self));
        content->addSubview(view);
        // Main view pictures start their downloads as soon as they are built.
        view->startRequestImage();
        return view;
    };
    if (weiboInfoIsRepost(status)) {
        const pf::Value& reposted = status["retweeted_status"];
        auto repostText =
            WeiboText::parseText(pf::textAt(reposted, "text"), {28, bottom + 18, 394, 1000}, font, labelDelegate);
        repostText->setName("weiboInfoRepostText");
        content->addSubview(repostText);
        double frameBottom = weiboInfoBottom(*repostText);
        if (!pf::textAt(reposted, "thumbnail_pic").empty()) {
            auto shot = picture({repostText->frame().x() + 6, weiboInfoBottom(*repostText) + 5, 110, 79}, reposted);
            shot->setName("weiboInfoRepostPicture");
            frameBottom = weiboInfoBottom(*shot);
        }
        auto box = pf::Image::named("weibo_repost.png");
        const pf::Size size = box->size();
        const double left = std::floor(size.width / 2);
        const double top = std::floor(size.height / 2);
        // The cap insets leave a 1-point stretch strip in the middle. Worked: a 20-by-30 image
        // gives left 10, top 15, bottom 14, right 9. The max with 0 keeps insets non-negative for
        // an empty image.
        box = box->resizable({top, left, std::max(0.0, size.height - top - 1), std::max(0.0, size.width - left - 1)});
        auto boxView = pf::ImageView::create({text->frame().x() + 6, repostText->frame().y() - 8,
                                              text->frame().width() - 8, frameBottom - repostText->frame().y() + 20});
        boxView->setName("weiboInfoRepostFrame");
        boxView->setImage(box);
        // At index 0 the box is drawn behind every other view.
        content->insertSubview(boxView, 0);
        bottom = weiboInfoBottom(*boxView);
    } else if (!pf::textAt(status, "thumbnail_pic").empty()) {
        auto shot = picture({22, bottom + 5, 117, 79}, status);
        shot->setName("weiboInfoPicture");
        bottom = weiboInfoBottom(*shot);
    }

    auto date = weiboInfoLabel({21, bottom + 15, 0, 15}, 15, pf::Color::black());
    date->setName("weiboInfoDate");
    date->setText(weiboInfoDate(status, nullptr));
    date->sizeToFit();
    // After sizing, the date keeps its fitted width and a 15-point height.
    date->setFrame({21, bottom + 15, date->frame().width(), 15});
    content->addSubview(date);
    const std::string source = pf::textAt(status, "source");
    // Without a source no caption or client name is shown.
    if (!source.empty()) {
        auto caption = weiboInfoLabel({weiboInfoRight(*date) + 5, date->frame().y(), 0, 15}, 15, date->textColor());
        caption->setText("来自");
        caption->sizeToFit();
        caption->setFrame({weiboInfoRight(*date) + 5, date->frame().y(), caption->frame().width(), 15});
        content->addSubview(caption);
        auto client = weiboInfoLabel({weiboInfoRight(*caption), date->frame().y(), 0, 15}, 15,
                                     QBUtil::colorWithRed(65, 175, 232));
        client->setName("weiboInfoSource");
        client->setText(weiboInfoClientName(source));
        client->sizeToFit();
        client->setFrame({weiboInfoRight(*caption), date->frame().y(), client->frame().width(), 15});
        content->addSubview(client);
    }
    // The content ends 20 below the date's top; the outer view adds 18 more and takes the screen
    // width.
    const double contentHeight = date->frame().y() + 20;
    content->setFrame({0, 0, tableWidth, contentHeight});
    outer->setFrame({0, 0, weiboInfoScreenWidth(), contentHeight + 18});
    return outer;
}

std::shared_ptr<pf::View> QBWeiboInfoiPadViewController::creatTableViewCellViewAtIndex(int index) {
    const auto& list = chosenItems();
    // Out of range gives null, which the cell treats as no content.
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    const pf::Value& item = list[static_cast<size_t>(index)];
    const pf::Value& user = pf::member(item, "user");
    const double w = m_infoTableView->frame().width();
    auto row = pf::View::create({0, 0, w, 100});
    auto content = pf::View::create({0, 0, w, 100});
    row->addSubview(content);
    auto avatar = weiboInfoAvatar(*content, {23, 10, 36, 36}, 32, 28, user);
    // The tag lets requestCellHeaderImage find this avatar.
    avatar->setTag(kAvatarTag);
    if (pf::booleanAt(user, "verified")) {
        auto badge = pf::ImageView::withImage(pf::Image::named(kVerifiedPicture));
        badge->setFrame({49, 34, 14, 14});
        content->addSubview(badge);
    }
    auto name = weiboInfoLabel({66, 13, 150, 16}, 14, pf::Color::black());
    name->setText(pf::textAt(user, "screen_name"));
    content->addSubview(name);
    auto date = weiboInfoLabel({330, 13, 100, 16}, 12, pf::Color::lightGray());
    date->setName("weiboInfoRowDate");
    date->setTextAlignment(pf::TextAlignment::Right);
    date->setText(weiboInfoDate(item, "MM-dd HH:mm分"));
    content->addSubview(date);
    auto text = WeiboText::parseText(
        pf::textAt(item, "text"), {61, kWeiboInfoRowTextY, kWeiboInfoRowTextWidth, 1000},
        pf::Font::systemFont(kWeiboInfoRowFontSize),
        std::static_pointer_cast<pf::RichTextLabelDelegate>(sharedSelf<QBWeiboInfoiPadViewController>()));
    text->setTextColor(QBUtil::colorWithRed(51, 51, 51));
    content->addSubview(text);
    // Row height is the text's bottom plus 10, the value tableViewHeightForRowAtIndexPath
    // computes.
    const double height = weiboInfoBottom(*text) + kWeiboInfoRowPad;
    content->setFrame({0, 0, w, height});
    // A half-point line along the row's bottom, inset 22 on each side.
    auto line = pf::View::create({22, height - 0.5, w - 44, 0.5});
    line->setBackgroundColor(QBUtil::colorWithRed(230, 230, 230));
    content->addSubview(line);
    row->setFrame({0, 0, w, height});
    return row;
}

// MARK: Follow area

void QBWeiboInfoiPadViewController::friendViewStartRequest() {
    // The subviews are copied first because removing a view changes the list being walked.
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(m_friendView->subviews())) sub->removeFromSuperview();
    auto spinner = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::Gray);
    spinner->setFrame(m_friendView->bounds());
    spinner->startAnimating();
    m_friendView->addSubview(spinner);
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    // Only a logged-in manager is asked, otherwise the spinner stays until a control is used
    // again.
    if (manager->isLogin()) manager->getIsFriendWithWeiboID(authorID());
}

void QBWeiboInfoiPadViewController::showFriendButton(bool follows) {
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(m_friendView->subviews())) sub->removeFromSuperview();
    auto button = pf::Button::create(pf::ButtonType::Custom, m_friendView->bounds());
    button->setImage(pf::Image::named(follows ? kUnfollowPicture : kFollowPicture));
    auto self = sharedSelf<QBWeiboInfoiPadViewController>();
    // Following shows the unfollow picture and action, not following the follow ones.
    button->addTarget(self,
                      follows ? &QBWeiboInfoiPadViewController::deleteFriendButtonClick
                              : &QBWeiboInfoiPadViewController::friendButtonClick,
                      pf::ControlEvent::TouchUpInside);
    m_friendView->addSubview(button);
}

void QBWeiboInfoiPadViewController::followChange(bool follow) {
    // Without login the alert appears and the follow area is left alone.
    if (!passesLoginGate()) return;
    friendViewStartRequest();
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (follow) manager->creatFriend(authorID());
    else manager->deleteFriend(authorID());
}

void QBWeiboInfoiPadViewController::friendButtonClick() { followChange(true); }
void QBWeiboInfoiPadViewController::deleteFriendButtonClick() { followChange(false); }

void QBWeiboInfoiPadViewController::refushFriendButtonClick() {
    if (!passesLoginGate()) return;
    friendViewStartRequest();
}

// The answer decides which button shows.
void QBWeiboInfoiPadViewController::sinaweiboIsFriend(bool followedBy) { showFriendButton(followedBy); }

void QBWeiboInfoiPadViewController::sinaweiboIsFriendRequestFailed() {
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(m_friendView->subviews())) sub->removeFromSuperview();
    auto button = pf::Button::create(pf::ButtonType::Custom, m_friendView->bounds());
    button->setTitle(kRefreshTitle);
    button->setTitleColor(pf::Color::darkGray());
    button->addTarget(sharedSelf<QBWeiboInfoiPadViewController>(),
                      &QBWeiboInfoiPadViewController::refushFriendButtonClick, pf::ControlEvent::TouchUpInside);
    m_friendView->addSubview(button);
}

// A failed removal still follows and a failed follow still does not, so failures show the state
// before the tap.
void QBWeiboInfoiPadViewController::sinaweiboCreatFriendSuccess() { showFriendButton(true); }
void QBWeiboInfoiPadViewController::sinaweiboDeleteFriendFailed() { showFriendButton(true); }
void QBWeiboInfoiPadViewController::sinaweiboDeleteFriendSuccess() { showFriendButton(false); }
void QBWeiboInfoiPadViewController::sinaweiboCreatFriendFailed() { showFriendButton(false); }

// MARK: Actions

bool QBWeiboInfoiPadViewController::passesLoginGate() {
    // Logged-in users pass; others get the binding prompt and the action stops.
    if (QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) return true;
    showSinaWeiboLoginAlertView();
    return false;
}

void QBWeiboInfoiPadViewController::closeButtonClick() {
    auto panel = view();
    // The panel fades to alpha 0 first; the close notification is posted once the animation
    // completes.
    pf::View::animate(
        tablet_weibo::kFadeDuration, [panel] { panel->setAlpha(0); },
        [](bool) { pf::NotificationCenter::defaultCenter().post(kCloseNotification); });
}

void QBWeiboInfoiPadViewController::commentButtonClick() {
    if (!passesLoginGate()) return;
    auto host = hudong();
    // Without a host the composer cannot be shown.
    if (!host) return;
    tablet_weibo::showCommentComposer(host, m_commentViewController, pf::integerAt(m_dataDictionary, "id"));
    pf::Analytics::shared().beginLogPageView(kCommentPageIn);
    pf::Analytics::shared().endLogPageView(kCommentPageOut);
}

void QBWeiboInfoiPadViewController::repostButtonClick() {
    if (!passesLoginGate()) return;
    pf::Notification note;
    note.name = kRepostNotification;
    // The repost notification carries the status id and the author's screen name.
    note.object = pf::Value{{"weiboid", pf::integerAt(m_dataDictionary, "id")},
                            {"nickname", pf::textAt(pf::member(m_dataDictionary, "user"), "screen_name")}};
    pf::NotificationCenter::defaultCenter().post(note);
}

void QBWeiboInfoiPadViewController::qbWebViewWithImageClicked(QBWebViewWithImage& view) {
    std::string large = pf::textAt(m_dataDictionary, "original_pic");
    // The status's own large picture is used, or else the reposted status's.
    if (large.empty()) large = pf::textAt(pf::member(m_dataDictionary, "retweeted_status"), "original_pic");
    tablet_weibo::openPictureViewer(hudong(), std::static_pointer_cast<QBWebViewWithImage>(view.shared_from_this()),
                                    large);
}

void QBWeiboInfoiPadViewController::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    tablet_weibo::presentWebLink(hudong(), url);
}

// MARK: Login

void QBWeiboInfoiPadViewController::showSinaWeiboLoginAlertView() { tablet_weibo::askToLogIn(kLoginPrompt); }

void QBWeiboInfoiPadViewController::showAlert(const std::string& text) { tablet_weibo::notify(text, "确定"); }

void QBWeiboInfoiPadViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    WDUserManager::setUserSinaWeiboName(pf::textAt(user, "screen_name"));
    showAlert(kBound);
    // After binding the table reloads and both lists are asked for again.
    m_infoTableView->reloadData();
    requestComments();
    requestReposts();
}

void QBWeiboInfoiPadViewController::sinaweiboLoginFailed() { showAlert(kBindFailed); }
void QBWeiboInfoiPadViewController::sinaweiboReceivedUserNameFailed() { showAlert(kBindFailed); }
