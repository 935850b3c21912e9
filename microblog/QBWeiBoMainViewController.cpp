/*
 * Builds and runs the phone status screen: a navigation bar over a table whose section 0 header is
 * the opener's status cell and whose other header is a strip of two tab labels over a sliding
 * marker. Rows come from one of two cell arrays, chosen by m_currentSelected (1 means comments,
 * anything else reposts), and itemsArrived fills them as pages come in. The screen takes the
 * microblog manager's delegate in viewDidLoad and viewWillAppear, and its back button clears that
 * delegate before popping. Lists are requested only while logged in, and a later login success
 * fetches both again.
 */
#include "microblog/QBWeiBoMainViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "content/phone/RepostCommentCell.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "microblog/PhoneWeiboActions.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboText.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// Pads use a fixed 1024-point width; phones use the device's screen width.
double weiboMainWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
// Pads use a fixed 768, phones the screen height; below system 7.0, 20 points are taken off, so a
// 480-point phone gives 460.
double weiboMainHeight() {
    const auto& device = pf::Environment::current().device();
    const double h = pf::isPad() ? 768 : device.screenHeight;
    return device.systemVersionNumber() >= 7.0 ? h : h - 20;
}

// Negative totals show as zero, so -1 with "转发" gives "0转发".
std::string weiboMainTabText(int64_t count, const char* word) { return std::to_string(count < 0 ? 0 : count) + word; }

} // namespace

// Clears the table's delegate and data source so the table no longer points back at this
// controller after it is destroyed.
QBWeiBoMainViewController::~QBWeiBoMainViewController() {
    if (m_table) {
        m_table->setDelegate({});
        m_table->setDataSource({});
    }
}

std::shared_ptr<QBWeiBoMainViewController> QBWeiBoMainViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBWeiBoMainViewController>(nibName);
}

// Sets the status and header cell before anything touches the view, because viewDidLoad styles the
// header cell and loads its pictures.
std::shared_ptr<QBWeiBoMainViewController>
QBWeiBoMainViewController::forStatus(const pf::Value& status, const std::shared_ptr<WeiboCell>& headerCell) {
    auto c = initWithNibName(kLayoutName);
    c->setDataDictionary(status);
    c->setHeaderCell(headerCell);
    return c;
}

// MARK: Loading

void QBWeiBoMainViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    // Subviews come first so that a reply to the requests below already has a table to reload.
    loadSubviews();
    auto self = sharedSelf<QBWeiBoMainViewController>();
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    manager->setDelegate(std::static_pointer_cast<QBSinaWeiboManagerDelegate>(self));
    // Without a login, nothing is fetched here; sinaweiboReceivedUserNameSuccess fetches both
    // lists later.
    if (manager->isLogin()) {
        requestComments();
        requestReposts();
    }
    if (m_headerCell) {
        m_headerCell->setDelegate(std::static_pointer_cast<WeiboCellDelegate>(self));
        if (auto name = m_headerCell->nameLabel()) {
            name->setTextColor(QBUtil::colorWithRed(75, 81, 135));
            name->setFont(pf::Font::systemFont(15));
        }
        // The avatar, the status picture and the reposted status picture each start loading; a
        // missing one is skipped.
        for (const auto& picture :
             {m_headerCell->headerImageView(), m_headerCell->infoImageView(), m_headerCell->rePostInfoImageView()})
            if (picture) picture->startRequestImage();
    }
}

void QBWeiBoMainViewController::loadSubviews() {
    const double w = weiboMainWidth();
    const double h = weiboMainHeight();
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string(kTitle), true, false);
    // The block holds the controller weakly, so the bar that keeps the block does not keep the
    // controller alive.
    std::weak_ptr<QBWeiBoMainViewController> weak = sharedSelf<QBWeiBoMainViewController>();
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        // Clears the manager's delegate before popping, so login results stop coming to a screen
        // that is leaving.
        QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate({});
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    view()->addSubview(m_bar);

    // The tab strip is built before the table because it is the table's section 1 header.
    creatTitleView();

    const double barHeight = m_bar->frame().height();
    // The table fills the space below the bar; a blank 40-point footer ends the list.
    m_table = pf::TableView::create({0, barHeight, w, h - barHeight});
    m_table->setName("weiboMainTable");
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(pf::Color::clear());
    m_table->setTableFooterView(pf::View::create({0, 0, w, 40}));
    auto self = sharedSelf<QBWeiBoMainViewController>();
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    view()->addSubview(m_table);
}

void QBWeiBoMainViewController::viewWillAppear(bool animated) {
    pf::ViewController::viewWillAppear(animated);
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    // Takes the delegate back on every appearance, because another screen may have taken it while
    // this one was covered.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiBoMainViewController>()));
    pf::Analytics::shared().beginLogPageView(kPageIn);
}

void QBWeiBoMainViewController::viewWillDisappear(bool animated) {
    pf::ViewController::viewWillDisappear(animated);
    pf::Analytics::shared().endLogPageView(kPageOut);
}

// MARK: Pages

void QBWeiBoMainViewController::itemsArrived(bool comments, const pf::Value& items) {
    // Appends to the tab's array without clearing it, so later pages extend the list; the whole
    // table then reloads.
    auto& cells = comments ? m_commentCellArray : m_repostCellArray;
    for (const auto& item : items) cells.push_back(creatWeiboCellWithInfo(item));
    if (m_table) m_table->reloadData();
}

std::shared_ptr<RepostCommentCell> QBWeiBoMainViewController::creatWeiboCellWithInfo(const pf::Value& item) {
    std::string date;
    // A created_at that cannot be parsed leaves the date empty; otherwise it is shown as, for
    // example, "03-07 14:05".
    if (const auto when = WeiboText::parseCreatedAt(pf::textAt(item, "created_at")))
        date = pf::DateFormatter("MM-dd HH:mm").format(*when);
    const pf::Value& user = pf::member(item, "user");
    // The item's numeric id, turned into text, becomes the cell's reuse identifier; the status
    // text goes through QBUtil's markup.
    auto cell = RepostCommentCell::initWithStyle(
        pf::TableViewCellStyle::Default, std::to_string(pf::integerAt(item, "id")),
        pf::textAt(user, "profile_image_url"), pf::textAt(user, "profile_url"), pf::booleanAt(user, "verified"),
        pf::textAt(user, "screen_name"), QBUtil::markupForText(pf::textAt(item, "text")), date, false);
    // Rows on this screen have no comment action, so the button is hidden.
    if (cell->commentButton()) cell->commentButton()->setHidden(true);
    cell->setDelegate(std::static_pointer_cast<RepostCommentCellDelegate>(sharedSelf<QBWeiBoMainViewController>()));
    return cell;
}

// Only on-screen rows load avatars; rows that scroll in later need another call.
void QBWeiBoMainViewController::requestCellHeaderImage() {
    if (!m_table) return;
    for (const auto& cell : m_table->visibleCells())
        if (auto row = std::dynamic_pointer_cast<RepostCommentCell>(cell); row && row->headerImageView())
            row->headerImageView()->startRequestImage();
}

// MARK: Tabs

void QBWeiBoMainViewController::creatTitleView() {
    const double w = weiboMainWidth();
    // The strip is 20 points tall; placeMarker puts the marker on its bottom 4 points.
    m_titleView = pf::View::create({0, 0, w, 20});
    m_titleView->setName("weiboMainTabs");
    m_titleView->setBackgroundColor(view()->backgroundColor());
    m_titleView->layer().setCornerRadius(2);
    std::weak_ptr<QBWeiBoMainViewController> weak = sharedSelf<QBWeiBoMainViewController>();

    // The builder captures this only to add the label to m_titleView; the tap action holds the
    // controller weakly and calls the given member through the pointer.
    const auto tab = [this, weak](const pf::Rect& frame, const std::string& text, const pf::Color& colour,
                                  void (QBWeiBoMainViewController::*onTap)()) {
        auto label = pf::Label::create(frame);
        label->setUserInteractionEnabled(true);
        label->setText(text);
        label->setTextColor(colour);
        label->setFont(pf::Font::systemFont(14));
        label->setBackgroundColor(pf::Color::clear());
        // sizeToFit makes each label's width follow its text, and the comment label's position
        // below depends on that width.
        label->sizeToFit();
        auto tap = pf::TapGestureRecognizer::create();
        tap->addAction([weak, onTap](pf::GestureRecognizer&) {
            if (auto me = weak.lock()) ((*me).*onTap)();
        });
        label->addGestureRecognizer(tap);
        m_titleView->addSubview(label);
        return label;
    };
    // The repost tab starts grey and the comment tab black; selectTab later swaps these colours.
    m_repostLabel = tab({20, 0, 200, 15}, weiboMainTabText(repostCount(), "转发"), pf::Color::lightGray(),
                        &QBWeiBoMainViewController::reportLabelTaped);
    const pf::Rect r = m_repostLabel->frame();
    // The comment label starts 5 points right of the repost label's right edge, on the same line
    // and at the same height.
    m_commentLabel = tab({r.x() + r.width() + 5, r.y(), 200, r.height()}, weiboMainTabText(commentCount(), "评论"),
                         pf::Color::black(), &QBWeiBoMainViewController::commentLabelTaped);

    m_positionImageView = pf::ImageView::withImage(pf::Image::named(kMarkerPicture));
    placeMarker();
    m_titleView->addSubview(m_positionImageView);
}

// Twice the screen wide, centred under the chosen label.
void QBWeiBoMainViewController::placeMarker() {
    // Example: w = 320 and a label at x 20 with width 40 give a centre of 40, so the marker spans
    // x -280 to 360, 4 points tall at the strip's bottom.
    const double w = weiboMainWidth();
    const auto& label = m_currentSelected == 1 ? m_commentLabel : m_repostLabel;
    const double centre = label->frame().x() + label->frame().width() / 2;
    m_positionImageView->setFrame({centre - w, m_titleView->frame().height() - 4, 2 * w, 4});
}

void QBWeiBoMainViewController::resetHeaderViewData() {
    // Does nothing until creatTitleView has run.
    if (!m_titleView) return;
    m_repostLabel->setText(weiboMainTabText(repostCount(), "转发"));
    m_repostLabel->sizeToFit();
    const pf::Rect r = m_repostLabel->frame();
    // The comment label is moved first, because its x depends only on the repost label's new
    // width; its own text change then only resizes it.
    m_commentLabel->setFrame({{r.x() + r.width() + 5, m_commentLabel->frame().y()}, m_commentLabel->frame().size});
    m_commentLabel->setText(weiboMainTabText(commentCount(), "评论"));
    m_commentLabel->sizeToFit();
    std::weak_ptr<QBWeiBoMainViewController> weak = sharedSelf<QBWeiBoMainViewController>();
    // The marker slides to the resized chosen label.
    pf::View::animate(kTabAnimation, [weak] {
        if (auto me = weak.lock()) me->placeMarker();
    });
}

void QBWeiBoMainViewController::selectTab(int selected) {
    const auto& chosen = selected == 1 ? m_commentLabel : m_repostLabel;
    const auto& other = selected == 1 ? m_repostLabel : m_commentLabel;
    // The chosen tab takes the colour the other label has now, and the other goes grey. For
    // example, choosing comments while reposts is black makes comments black and reposts grey.
    const pf::Color chosenColour = other->textColor();
    // Set before the animation so that placeMarker centres under the new tab.
    m_currentSelected = selected;
    std::weak_ptr<QBWeiBoMainViewController> weak = sharedSelf<QBWeiBoMainViewController>();
    pf::View::animate(kTabAnimation, [weak, chosen, other, chosenColour] {
        chosen->setTextColor(chosenColour);
        other->setTextColor(pf::Color::lightGray());
        if (auto me = weak.lock()) me->placeMarker();
    });
    // Reloads so the rows come from the newly chosen array, then loads avatars for the rows now
    // visible.
    m_table->reloadData();
    requestCellHeaderImage();
}

// MARK: Table

std::shared_ptr<pf::TableViewCell>
QBWeiBoMainViewController::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    // Rows outside the chosen array get an empty default cell here and a height of 0 below.
    const auto& cells = m_currentSelected == 1 ? m_commentCellArray : m_repostCellArray;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= cells.size())
        return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    return cells[static_cast<size_t>(indexPath.row)];
}

double QBWeiBoMainViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto& cells = m_currentSelected == 1 ? m_commentCellArray : m_repostCellArray;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= cells.size()) return 0;
    return cells[static_cast<size_t>(indexPath.row)]->height();
}

double QBWeiBoMainViewController::tableViewHeightForHeaderInSection(pf::TableView&, int section) {
    // Section 0's header is the status cell; every other section uses the tab strip, and a missing
    // view gives height 0.
    if (section == 0) return m_headerCell ? m_headerCell->height() : 0;
    return m_titleView ? m_titleView->frame().height() : 0;
}

std::shared_ptr<pf::View> QBWeiBoMainViewController::tableViewViewForHeaderInSection(pf::TableView&, int section) {
    if (section == 0) return m_headerCell;
    return m_titleView;
}

// MARK: Taps

void QBWeiBoMainViewController::weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string&) {
    // The status's own original picture comes first; the reposted status's picture is used only
    // when the status has none, and with neither, nothing opens.
    if (!m_headerCell) return;
    const std::string own = pf::textAt(m_dataDictionary, "original_pic");
    const std::string reposted = pf::textAt(pf::member(m_dataDictionary, "retweeted_status"), "original_pic");
    if (!own.empty()) phone_weibo::openPictureViewer(m_headerCell->infoImageView(), own);
    else if (!reposted.empty()) phone_weibo::openPictureViewer(m_headerCell->rePostInfoImageView(), reposted);
}

void QBWeiBoMainViewController::followLink(const std::string& url) { phone_weibo::presentWebLink(*this, url); }

void QBWeiBoMainViewController::weiboCellRClabelDidSelectLinkWithURL(const std::string& url) { followLink(url); }
void QBWeiBoMainViewController::repostCommentCellRClabelDidSelectLinkWithURL(const std::string& url) {
    followLink(url);
}

// The header cell's comment button goes through the same login check as commentButtonClick.
void QBWeiBoMainViewController::weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string&) {
    commentButtonClick();
}

void QBWeiBoMainViewController::commentButtonClick() {
    // Without a login, the user is asked to sign in and no composer opens.
    if (!QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) {
        showSinaWeiboLoginAlertView();
        return;
    }
    // The comment composer is pushed with this status's numeric id.
    phone_weibo::pushCommentComposer(*this, pf::integerAt(m_dataDictionary, "id"));
}

// MARK: Login

void QBWeiBoMainViewController::showSinaWeiboLoginAlertView() {
    phone_weibo::askToLogIn(kLoginPrompt, "马上登录", "暂不登录");
}

void QBWeiBoMainViewController::showAlert(const std::string& text) {
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBWeiBoMainViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    // The screen name is stored before the alert is shown; confirming the alert reloads the table
    // and fetches both lists again.
    WDUserManager::setUserSinaWeiboName(pf::textAt(user, "screen_name"));
    auto alert = QZAlertView::initWithText(kLoginSucceeded, "确定", std::nullopt);
    std::weak_ptr<QBWeiBoMainViewController> weak = sharedSelf<QBWeiBoMainViewController>();
    alert->setLeftBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (me->m_table) me->m_table->reloadData();
        me->requestComments();
        me->requestReposts();
    });
    alert->show();
}

// Both failures show the same "登录失败" alert.
void QBWeiBoMainViewController::sinaweiboLoginFailed() { showAlert(kLoginFailed); }
void QBWeiBoMainViewController::sinaweiboReceivedUserNameFailed() { showAlert(kLoginFailed); }
