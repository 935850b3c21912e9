/*
 * Runs a conversation screen with one partner. It loads pages of letters through
 * WDDirectMessages::messageWithBlock, polls for new ones on a repeating timer, loads older pages
 * or reloads on a pull, and sends new letters from a composer bar at the bottom. Each caller sets
 * the mode flags m_isLoadMore, m_isUpdate and m_isLoadData before loadData. answered reads the
 * flags to merge the reply into m_dataSource, then clears them. m_isLoading keeps only one request
 * in flight. Timer, network and notification callbacks hold weak pointers, so they do nothing once
 * the controller is gone. On pads the screen is a panel that tellClosing and fadeAway remove; on
 * phones it lives in a navigation stack.
 */
#include "messages/WDDirectMessagesViewController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "messages/WDDirectMessagesCell.h"
#include "messages/WDOtherSixinViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/Overlays.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/TWEmojiKeyBoard.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

namespace {

// Each row type gets its own reuse identifier, so a dequeued cell always has the colours and
// positions built for its type. Every type other than own and partner shares "separator", matching
// the default case of the cell's initWithStyle.
const char* wdDirectIdentifier(int type) {
    switch (type) {
    case WDDirectMessages::kOwn: return "own";
    case WDDirectMessages::kPartner: return "partner";
    default: return "separator";
    }
}

} // namespace

// Drops the blacklist and keyboard observers registered under m_observerToken and stops the poll.
// It also detaches the table from this controller.
WDDirectMessagesViewController::~WDDirectMessagesViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    if (m_refreshTimer) m_refreshTimer->invalidate();
    if (m_table) {
        m_table->setDataSource({});
        m_table->setDelegate({});
    }
}

std::shared_ptr<WDDirectMessagesViewController> WDDirectMessagesViewController::create() {
    return std::make_shared<WDDirectMessagesViewController>(Token{});
}

// The 500-point width is the one makeCell later recognises when it picks the cell width.
double WDDirectMessagesViewController::panelWidth() const { return m_type == 1 ? 500 : 450; }

double WDDirectMessagesViewController::screenHeight() const {
    return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight;
}

// On a pad the root is a panel of panelWidth × 768; on a phone it fills the screen.
void WDDirectMessagesViewController::loadView() {
    const auto& device = pf::Environment::current().device();
    const pf::Rect frame =
        pf::isPad() ? pf::Rect{0, 0, panelWidth(), 768} : pf::Rect{0, 0, device.screenWidth, device.screenHeight};
    auto root = pf::View::create(frame);
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);
}

// The bars and the table are built before the timer can fire. No load starts here: the first
// loadData finds m_isLoadData set, so the reply replaces the list and adjusts the unread count.
void WDDirectMessagesViewController::viewDidLoad() {
    loadNavigationBar();
    loadTable();
    loadBottomView();
    startTimer();
    userImageRequest();
    m_page = 1;
    m_isLoadMore = false;
    m_isRefreshing = false;
    m_isUpdate = false;
    m_isLoadData = true;
    auto root = view();
    // The overlay covers the whole panel until answered hides it after the first reply.
    m_loadingView = QBLoadingView::initWithTitleText("加载中...", root->bounds());
    m_loadingView->setName("loadingView");
    root->addSubview(m_loadingView);
    m_loadingView->setHidden(false);
    std::weak_ptr<WDDirectMessagesViewController> weak = sharedSelf<WDDirectMessagesViewController>();
    // WDOtherSixinViewControllerIsJoinBlackList posts this notification on a pad. The toast only
    // appears if the controller still exists.
    pf::NotificationCenter::defaultCenter().addObserver(m_observerToken, kJoinBlackNotification,
                                                        [weak](const pf::Notification&) {
                                                            if (auto me = weak.lock()) me->toast("加入黑名单成功");
                                                        });
}

void WDDirectMessagesViewController::loadNavigationBar() {
    auto root = view();
    const double w = root->frame().width();
    auto self = sharedSelf<WDDirectMessagesViewController>();
    // The title comes from m_user as it is when the view loads.
    m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, m_user.singername, nullptr, nullptr);
    if (pf::isPad()) {
        const pf::Rect f = m_bar->frame();
        m_bar->setFrame({f.x(), f.y(), 500, f.height()});
        m_bar->titleLabel()->setHidden(true);
        // The pad close button removes the panel (closeButtonClick); the phone back button pops
        // the navigation stack.
        m_backButton = pf::Button::create(pf::ButtonType::Custom, {10, 22, 27, 33});
        m_backButton->setName("closeButton");
        m_backButton->setImage(pf::Image::named("ipad_nav_close_button"));
        m_backButton->addTarget(self, &WDDirectMessagesViewController::closeButtonClick,
                                pf::ControlEvent::TouchUpInside);
    } else {
        m_backButton = pf::Button::create(pf::ButtonType::Custom, {5, 27, 34, 24});
        m_backButton->setName("leftButton");
        m_backButton->setBackgroundImage(pf::Image::named("user_iphone_back"));
        m_backButton->addTarget(self, &WDDirectMessagesViewController::backButtonClick,
                                pf::ControlEvent::TouchUpInside);
    }
    m_bar->addSubview(m_backButton);
    m_settingButton = pf::Button::create(pf::ButtonType::Custom, {w - 49, 19, 35, 35});
    m_settingButton->setName("settingButton");
    m_settingButton->setAccessibilityLabel("私信信息");
    m_settingButton->setBackgroundImage(pf::Image::named("iphone_sixin_Information"));
    m_settingButton->addTarget(self, &WDDirectMessagesViewController::settingButtonClick,
                               pf::ControlEvent::TouchUpInside);
    m_bar->addSubview(m_settingButton);
    root->addSubview(m_bar);
    // setUser returns early while m_bar is null. This call builds the pad title now that the bar
    // exists.
    if (pf::isPad()) setUser(m_user);
}

void WDDirectMessagesViewController::loadTable() {
    auto root = view();
    const double w = root->frame().width();
    auto self = sharedSelf<WDDirectMessagesViewController>();
    m_backgroundView = pf::ImageView::create({0, 60, w, screenHeight()});
    m_backgroundView->setImage(pf::Image::named("directMessage_bg.jpg"));
    m_backgroundView->setUserInteractionEnabled(true);
    root->addSubview(m_backgroundView);

    // Both the table and the background start at y 60, below the navigation bar.
    m_table = pf::TableView::create({0, 60, w, pf::isPad() ? 720 : screenHeight() - 48}, pf::TableViewStyle::Plain);
    m_table->setName("messageTable");
    m_table->setBackgroundColor(pf::Color::clear());
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setTableHeaderView(pf::View::create());
    // The footer of kFooterHeight leaves empty space under the last row.
    m_table->setTableFooterView(pf::View::create({0, 0, w, kFooterHeight}));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    // Because touches are not cancelled, rows still receive taps while any tap on the table also
    // dismisses the keyboard.
    auto tap = pf::TapGestureRecognizer::create();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(self, &WDDirectMessagesViewController::tableViewDidClick);
    m_table->addGestureRecognizer(tap);
    root->addSubview(m_table);

    addRefreshHeader(m_table, self);
}

void WDDirectMessagesViewController::tableViewDidClick() {
    if (m_textField) m_textField->resignFirstResponder();
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

// The pad title label is created once, inset 30 points on each side with the bar's title font. It
// replaces the bar's own title, which stays hidden.
void WDDirectMessagesViewController::setUser(SixinInfo user) {
    m_user = std::move(user);
    if (!pf::isPad() || !m_bar) return;
    if (!m_padTitleLabel) {
        const double w = view()->frame().width();
        const double h = m_bar->frame().height();
        m_padTitleLabel = pf::Label::create({30, 20, w - 60, h - 20});
        m_padTitleLabel->setName("titleLabel");
        m_padTitleLabel->setFont(m_bar->titleLabel()->font());
        m_padTitleLabel->setTextAlignment(pf::TextAlignment::Center);
        m_bar->addSubview(m_padTitleLabel);
    }
    m_bar->titleLabel()->setHidden(true);
    m_padTitleLabel->setText(m_user.singername);
}

void WDDirectMessagesViewController::viewWillAppear(bool) {
    // Back from the settings on the phone: the poll stopped when they covered the screen.
    if (!m_refreshTimer && !m_closed) startTimer();
    // Each appearance loads with whatever flags are set at that moment, then shows the current
    // list right away.
    loadData();
    m_table->reloadData();
    if (auto nav = navigationController()) nav->navigationBar()->setBackgroundColor(QBUtil::colorWithRed(254, 109, 52));
}

// The poll stops while the screen is hidden. viewWillAppear restarts it.
void WDDirectMessagesViewController::viewWillDisappear(bool) {
    stopTimer();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setBackgroundColor(pf::Color::withPatternImage(pf::Image::named("userCenter_nav_bg")));
    }
}

// Guards against scheduling a second timer and against polling after closing. The timer repeats
// every kPollInterval.
void WDDirectMessagesViewController::startTimer() {
    if (m_refreshTimer || m_closed) return;
    m_refreshQueue = pf::DispatchQueue::serial("refreshQueue");
    std::weak_ptr<WDDirectMessagesViewController> weak = sharedSelf<WDDirectMessagesViewController>();
    m_refreshTimer = pf::Environment::current().runLoop().scheduleTimer(kPollInterval, true, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->uploadLastMessage();
    });
}

void WDDirectMessagesViewController::stopTimer() {
    if (m_refreshTimer) m_refreshTimer->invalidate();
    m_refreshTimer.reset();
    m_refreshQueue.reset();
}

// A poll reloads page 1 in update mode, replacing the list with the newest letters. It is skipped
// while m_isRefreshing is set.
void WDDirectMessagesViewController::uploadLastMessage() {
    // An owner took the panel away without closing it: nobody sees the list any more.
    if (auto v = viewIfLoaded(); !v || !v->window()) {
        stopTimer();
        return;
    }
    if (m_isRefreshing) return;
    m_isRefreshing = true;
    m_isUpdate = true;
    m_isLoadMore = false;
    m_isLoadData = false;
    m_page = 1;
    loadData();
}

// Shows the refresh header as loading and shifts the content down 65 points so the header is
// visible during the request.
void WDDirectMessagesViewController::reloadData() {
    auto root = view(); // the view first: its loading sets the flags this call adds to
    m_refreshHeader->setState(NIVRefreshTableHeaderView::kLoading);
    m_table->setContentInset({65, 0, 0, 0});
    m_table->setContentOffset({0, -65});
    m_isLoadData = true;
    loadData();
}

// Returns whichever of the letter's two ids is not the signed-in user. Example: own id 7,
// besenduserid 7, senduserid 12 gives "12"; besenduserid 12 also gives "12".
std::string WDDirectMessagesViewController::partnerId() const {
    const int64_t own = pf::integer(WDUserManager::getUserID());
    const int64_t other = pf::integer(pf::Value(m_user.besenduserid));
    return std::to_string(other == own ? pf::integer(pf::Value(m_user.senduserid)) : other);
}

// Calls made while a request is pending are dropped, and their flags stay set until answered
// clears them. Loading more from page 1 asks for page 2, because page 1 is already on screen.
void WDDirectMessagesViewController::loadData() {
    const std::string partner = partnerId();
    if (m_isLoading) return;
    m_isLoading = true;
    if (m_isLoadMore && m_page == 1) m_page = 2;
    std::weak_ptr<WDDirectMessagesViewController> weak = sharedSelf<WDDirectMessagesViewController>();
    WDDirectMessages::messageWithBlock(
        [weak](std::vector<WDDirectMessages> rows, pf::Value unreadcount, std::string error) {
            if (auto me = weak.lock()) me->answered(std::move(rows), unreadcount, error);
        },
        partner, m_page);
}

void WDDirectMessagesViewController::answered(std::vector<WDDirectMessages> rows, const pf::Value& unreadcount,
                                              const std::string& error) {
    // Error code "1" and code "2" each show a different failure toast. Rows that came back in the
    // same reply are still applied.
    m_isLoading = false;
    if (error == "1") toast("网络异常,请求失败");
    if (error == "2") toast("请求失败");
    if (!rows.empty()) {
        // Loading more puts the older rows in front and advances m_page. Update and load-data
        // modes replace the whole list.
        if (m_isLoadMore) {
            m_dataSource.insert(m_dataSource.begin(), rows.begin(), rows.end());
            ++m_page;
        }
        if (m_isUpdate) m_dataSource = rows;
        if (m_isLoadData) {
            m_dataSource = rows;
            if (m_dic) {
                // The unread count this load reports is subtracted from m_dic and stored back as
                // text, then passed to m_block. Example: 5 stored, 3 reported, gives "2".
                const int64_t left = pf::integerAt(*m_dic, "unreadlettercount") - pf::integer(unreadcount);
                (*m_dic)["unreadlettercount"] = std::to_string(left);
                if (m_block) m_block(*m_dic);
            }
        }
    } else if (m_isRefreshing) {
        toast(m_isLoadMore ? "已无更多数据" : "暂无数据");
    }
    pullEnded();
    if (m_table) {
        m_table->reloadData();
        // After loading older rows the scroll position is kept. Other loads jump to the newest
        // letter at the bottom.
        if (!m_isLoadMore) scrollToBottom();
    }
    if (m_loadingView) m_loadingView->setHidden(true);
    // The mode flags are cleared for the next caller; m_isRefreshing is not cleared here.
    m_isLoadMore = false;
    m_isLoadData = false;
    m_isUpdate = false;
}

// Only scrolls when the content is taller than the table. Example: content 900 and table 600 gives
// an offset of 300.
void WDDirectMessagesViewController::scrollToBottom() {
    const double content = m_table->contentSize().height;
    const double height = m_table->frame().height();
    if (content > height) m_table->setContentOffset({0, content - height}, false);
}

void WDDirectMessagesViewController::toast(const std::string& text) {
    auto root = view();
    // Centres the 60-point toast vertically: on a 667-point phone y is 303.5, on a pad a fixed
    // 354.
    const double y = pf::isPad() ? 354 : (pf::Environment::current().device().screenHeight - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

void WDDirectMessagesViewController::backButtonClick() {
    m_istype = 0;
    auto self = sharedSelf<WDDirectMessagesViewController>();
    // The notification carrying "NO" is posted only when m_isOtherCore is not set. The flag is
    // cleared at the end, so each opening has to set it again.
    if (!m_isOtherCore) {
        pf::Value info = pf::Value::object();
        info[AppDelegate::kIsCenterNotification] = "NO";
        pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    }
    if (auto nav = navigationController()) {
        nav->popViewControllerAnimated(true);
    } else if (auto v = viewIfLoaded()) {
        // Without a navigation controller the view is removed directly, and the timer must be
        // stopped here because no disappear callback stops it.
        v->removeFromSuperview();
        stopTimer();
    }
    m_isOtherCore = false;
}

// m_closed makes every later startTimer return at once. The delegate is told before the view
// fades.
void WDDirectMessagesViewController::tellClosing() {
    m_closed = true;
    stopTimer();
    if (auto d = delegate()) d->directMessagesViewControllerClose(*this);
}

void WDDirectMessagesViewController::fadeAway() { overlay::fadeOutAndRemove(view(), kFadeDuration); }

void WDDirectMessagesViewController::closeButtonClick() {
    m_istype = 0;
    tellClosing();
    fadeAway();
}

// Each tap creates a new settings controller with this screen's user, type and istype. On a pad
// its view slides in from the right edge, from x = w to x 0, over kFadeDuration.
void WDDirectMessagesViewController::settingButtonClick() {
    m_settings = WDOtherSixinViewController::create();
    m_settings->setDelegate(
        std::static_pointer_cast<WDOtherSixinViewControllerDelegate>(sharedSelf<WDDirectMessagesViewController>()));
    m_settings->setUser(m_user);
    m_settings->setType(m_type);
    m_settings->setIstype(m_istype);
    if (!pf::isPad()) {
        if (auto nav = navigationController()) nav->pushViewController(m_settings, true);
        return;
    }
    const double w = panelWidth();
    const double h = view()->frame().height();
    auto panel = m_settings->view();
    panel->setFrame({w, 0, w, h});
    view()->addSubview(panel);
    std::weak_ptr<pf::View> weakPanel = panel;
    pf::View::animate(kFadeDuration, [weakPanel, w, h] {
        if (auto p = weakPanel.lock()) p->setFrame({0, 0, w, h});
    });
}

// Only the local list is cleared after a delete.
void WDDirectMessagesViewController::WDOtherSixinViewControllerIsDelete(WDOtherSixinViewController*, bool isDelete) {
    if (!isDelete) return;
    toast("删除成功");
    m_dataSource.clear();
    m_table->reloadData();
}

void WDDirectMessagesViewController::WDOtherSixinViewControllerIsJoinBlackList(WDOtherSixinViewController*,
                                                                               bool isJoin) {
    // On a phone any answer pops to the root. On a pad only a join closes the panel, and the
    // posted notification leads to the toast registered in viewDidLoad.
    if (!pf::isPad()) {
        if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
        return;
    }
    if (!isJoin) return;
    tellClosing();
    pf::NotificationCenter::defaultCenter().post(kJoinBlackNotification);
    fadeAway();
}

int WDDirectMessagesViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_dataSource.size());
}

std::shared_ptr<WDDirectMessagesCell> WDDirectMessagesViewController::makeCell(int type) {
    // A 500-point-wide view means the wide pad panel, which is the width panelWidth gives for
    // m_type 1.
    const bool isIpad = view()->frame().width() == 500;
    return WDDirectMessagesCell::initWithStyle(pf::TableViewCellStyle::Default, wdDirectIdentifier(type), type, isIpad);
}

std::shared_ptr<pf::TableViewCell>
WDDirectMessagesViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                               const pf::IndexPath& indexPath) {
    const WDDirectMessages& row = m_dataSource.at(static_cast<size_t>(indexPath.row));
    const int type = row.rowType();
    auto cell = std::dynamic_pointer_cast<WDDirectMessagesCell>(
        tableView.dequeueReusableCellWithIdentifier(wdDirectIdentifier(type)));
    if (!cell) cell = makeCell(type);
    cell->assignmentCellWithInfo(row, type);
    return cell;
}

double WDDirectMessagesViewController::tableViewHeightForRowAtIndexPath(pf::TableView&,
                                                                        const pf::IndexPath& indexPath) {
    const WDDirectMessages& row = m_dataSource.at(static_cast<size_t>(indexPath.row));
    const int type = row.rowType();
    // One off-screen cell per type is kept in m_measuringCells. Each row's height is measured by
    // filling that cell, so no cell is created per row.
    auto& cell = m_measuringCells[type];
    if (!cell) cell = makeCell(type);
    cell->assignmentCellWithInfo(row, type);
    return cell->frame().height();
}

void WDDirectMessagesViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_isRefreshing = true;
    // For m_type 0 a pull loads older letters; for any other type it reloads from the start.
    if (m_type == 0) {
        m_isLoadMore = true;
    } else {
        m_isLoadData = true;
    }
    loadData();
}

// MARK: Composer

void WDDirectMessagesViewController::loadBottomView() {
    // The keyboard observers share m_observerToken with the blacklist observer, so the destructor
    // removes all of them.
    registerForKeyboardNotifications();
    auto root = view();
    const double w = root->frame().width();
    auto self = sharedSelf<WDDirectMessagesViewController>();
    // On a pad the bar sits at y 720; on a phone it takes the last kBarHeight points of the
    // screen.
    m_bottom = pf::View::create({0, pf::isPad() ? 720 : screenHeight() - kBarHeight, w, kBarHeight});
    m_bottom->setName("composerBar");
    m_bottom->setBackgroundColor(pf::Color::whiteColor());
    m_bottom->layer().setShadowColor(pf::Color::black());
    m_bottom->layer().setShadowOffset({1, 2});
    m_bottom->layer().setShadowOpacity(0.8);
    m_bottom->layer().setShadowRadius(2);
    root->addSubview(m_bottom);

    m_biaoqingBtn = pf::Button::create(pf::ButtonType::Custom, {10, 9, 34, 30});
    m_biaoqingBtn->setName("biaoqingBtn");
    m_biaoqingBtn->setImage(pf::Image::named("btn_publish_face_b"));
    m_biaoqingBtn->addTarget(self, &WDDirectMessagesViewController::biaoqingBtnClick, pf::ControlEvent::TouchUpInside);
    m_bottom->addSubview(m_biaoqingBtn);

    auto background = pf::ImageView::create({54, 4, w - 119, 40});
    background->setImage(pf::Image::named("usercenter_input_background"));
    m_bottom->addSubview(background);

    m_textField = pf::TextView::create({64, 9, w - 135, 30});
    m_textField->setName("letterText");
    m_textField->setFont(pf::Font::systemFont(16));
    m_textField->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottom->addSubview(m_textField);

    // The 45-point square send button is centred vertically on the text view, with its centre 33
    // points from the right edge.
    m_sendBut = pf::Button::create(pf::ButtonType::Custom, {w - 33 - 22.5, m_textField->frame().midY() - 22.5, 45, 45});
    m_sendBut->setName("sendBut");
    m_sendBut->setTitle("发送");
    m_sendBut->setTitleColor(QBUtil::colorWithRed(163, 163, 163));
    m_sendBut->addTarget(self, &WDDirectMessagesViewController::sendComment, pf::ControlEvent::TouchUpInside);
    m_bottom->addSubview(m_sendBut);
}

void WDDirectMessagesViewController::registerForKeyboardNotifications() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<WDDirectMessagesViewController> weak = sharedSelf<WDDirectMessagesViewController>();
    // show and frame-change notifications are passed a keyboard height; the hide notification uses
    // zero.
    auto on = [weak](bool hiding) {
        return [weak, hiding](const pf::Notification& n) {
            if (auto me = weak.lock()) me->keyboardMoved(n, hiding);
        };
    };
    center.addObserver(m_observerToken, pf::Keyboard::kWillShowNotification, on(false));
    center.addObserver(m_observerToken, pf::Keyboard::kWillChangeFrameNotification, on(false));
    center.addObserver(m_observerToken, pf::Keyboard::kWillHideNotification, on(true));
}

void WDDirectMessagesViewController::keyboardMoved(const pf::Notification& notification, bool hiding) {
    if (!m_table || !m_bottom) return;
    const double keyboard =
        hiding
            ? 0
            : pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    // The table shrinks by the bar height and the keyboard height, and the bar is placed right
    // under it. Example on a 667-point phone with a 216-point keyboard: 607 minus the bar height
    // minus 216.
    const double height = (pf::isPad() ? 708 : screenHeight() - 60) - m_bottom->frame().height() - keyboard;
    auto table = m_table;
    auto bottom = m_bottom;
    pf::View::animate(kKeyboardDuration, [table, bottom, height] {
        const pf::Rect t = table->frame();
        table->setFrame({0, t.y(), t.width(), height});
        const pf::Rect b = bottom->frame();
        bottom->setFrame({0, t.y() + height, b.width(), b.height()});
    });
}

void WDDirectMessagesViewController::biaoqingBtnClick() {
    // The emoji keyboard is built once and then bound or unbound on each tap. The text view takes
    // focus again in both cases so input continues.
    if (m_isEmojiKeyBoard) {
        m_keyBoard->unbindKeyBoard();
        m_biaoqingBtn->setImage(pf::Image::named("btn_publish_face_b"));
        m_isEmojiKeyBoard = false;
    } else {
        m_isEmojiKeyBoard = true;
        if (!m_keyBoard) {
            m_keyBoard = TWEmojiKeyBoard::create();
            m_keyBoard->createEmojiKeyBoard();
        }
        m_biaoqingBtn->setImage(pf::Image::named("btn_publish_face_a"));
        m_keyBoard->bindKeyBoardWithTextField(m_textField);
    }
    m_textField->becomeFirstResponder();
}

void WDDirectMessagesViewController::textViewDidChange(pf::TextView& textView) {
    // Grey means an empty text view, red means there is text to send.
    m_sendBut->setTitleColor(textView.text().empty() ? QBUtil::colorWithRed(163, 163, 163)
                                                     : QBUtil::colorWithRed(207, 47, 32));
}

void WDDirectMessagesViewController::sendComment() {
    // m_isPost allows one send at a time. Empty text is ignored, and the length limit counts
    // UTF-16 units.
    if (m_isPost || m_textField->text().empty()) return;
    if (pf::utf16Length(m_textField->text()) > kLetterLimit) {
        toast("私信内容在300字以内");
        return;
    }
    m_isPost = true;
    const std::string trimmed = pf::trimWhitespaceAndNewlines(m_textField->text());
    m_textField->setText(trimmed);
    const pf::Value record = WDUserManager::localUserInfo();
    const int64_t sid = pf::integerAt(record, "sid");
    const std::string pkey = pf::textAt(record, "pkey");
    const std::string headpicUrl = pf::textAt(record, "headpicUrl");
    const int64_t partner = pf::integer(pf::Value(partnerId()));
    // The escaped text is what gets posted, and the success handler uses it again for the local
    // row.
    const std::string escaped = pf::nonLossyASCIIEncode(trimmed);
    // A partner id of 0 aborts the send, and m_isPost is reset so a later send can run.
    if (partner == 0) {
        toast("未知原因，发送失败");
        m_isPost = false;
        return;
    }
    // Already escaped: a community field would escape it a second time.
    const QBParams form{{"senduserid", sid}, {"besenduserid", partner}, {"pkey", pkey}, {"messagetext", escaped}};
    std::weak_ptr<WDDirectMessagesViewController> weak = sharedSelf<WDDirectMessagesViewController>();
    const std::string sidText = std::to_string(sid);
    WDHttpTool::PostWithUrlString(
        QBServer::contentURL("InsertLetter"), form,
        [weak, sidText, escaped, headpicUrl](const pf::Value& reply) {
            if (auto me = weak.lock()) me->letterReply(reply, sidText, escaped, headpicUrl);
        },
        [weak](const pf::HttpError&) {
            auto me = weak.lock();
            if (!me) return;
            me->toast("发送失败!");
            // A network failure shows a toast and releases m_isPost without touching the text.
            me->m_isPost = false;
        });
}

void WDDirectMessagesViewController::letterReply(const pf::Value& reply, const std::string& sid,
                                                 const std::string& escaped, const std::string& headpicUrl) {
    switch (QBServer::resultCode(reply)) {
    // On success the new letter is appended locally as the last row instead of reloading. Its
    // avatar is the fetched m_userImageUrl, or the stored headpicUrl while that is empty.
    case QBServer::kResultSuccess: {
        WDDirectMessages row;
        row.singerid = sid;
        row.msgtext = escaped;
        row.singerimgurl = m_userImageUrl.empty() ? headpicUrl : m_userImageUrl;
        m_dataSource.push_back(row);
        m_table->insertRowsAtIndexPaths({{0, static_cast<int>(m_dataSource.size()) - 1}},
                                        pf::TableViewRowAnimation::Bottom);
        scrollToBottom();
        m_textField->setText("");
        m_sendBut->setTitleColor(QBUtil::colorWithRed(163, 163, 163));
        toast("发送成功!");
        break;
    }
    // Each refusal hides the keyboard so its toast can be seen.
    case QBServer::kResultBlacklisted:
        m_textField->resignFirstResponder();
        toast("您将对方加入了黑名单或者您被对方加入黑名单，不能发送私信!");
        break;
    case QBServer::kResultTooFrequent:
        m_textField->resignFirstResponder();
        toast("发送过于频繁，请稍后再试!");
        break;
    case QBServer::kResultLoginExpired:
        m_textField->resignFirstResponder();
        toast("登陆信息过期，请重新登陆!");
        break;
    default:
        m_textField->resignFirstResponder();
        toast("发送失败!");
        break;
    }
    // Every result, success or not, releases m_isPost.
    m_isPost = false;
}

// Fetches the user's own avatar address for rows added after a send. An array reply uses its first
// model, and "&width=150" is appended. Failures and empty addresses leave m_userImageUrl empty.
void WDDirectMessagesViewController::userImageRequest() {
    const pf::Value record = WDUserManager::localUserInfo();
    const std::string url = QBServer::userRequestURL(
        "getSingerModels", QBParams{{"sid", pf::textAt(record, "sid")}, {"pkey", pf::textAt(record, "pkey")}});
    std::weak_ptr<WDDirectMessagesViewController> weak = sharedSelf<WDDirectMessagesViewController>();
    WDHttpTool::GetWithUrlString(
        url, pf::Value::object(),
        [weak](const pf::Value& reply) {
            auto me = weak.lock();
            if (!me || !QBServer::isSuccess(reply)) return;
            const pf::Value& models = pf::member(reply, "models");
            const pf::Value& model = pf::isArray(models) ? pf::element(models, 0) : models;
            const std::string address = pf::textAt(model, "singerimgurl");
            if (!address.empty()) me->m_userImageUrl = address + "&width=150";
        },
        [](const pf::HttpError&) {});
}
