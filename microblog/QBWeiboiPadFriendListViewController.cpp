/*
 * Shows, in a tablet side panel, the accounts a server request to weiboListURL returns, each row
 * with an avatar, a verified badge, a name, a description and a follow button. The rows come from
 * QBServiceManager (requestFriendsList, then requestDidFinished). Which of them the logged-in
 * microblog user already follows comes from the microblog manager's friend id list, which arrives
 * by notification, and compareUids marks the matches with follow_me. Follow clicks go to the
 * manager, and its create or delete notifications return to followResult, which updates the row
 * saved in m_latestSelected. m_isRequesting allows one manager request at a time, and
 * m_isGetFriendLists holds back follow clicks until the id list has arrived once.
 */
#include "microblog/QBWeiboiPadFriendListViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "microblog/QBWeiboiPadUserViewController.h"
#include "microblog/TabletWeiboActions.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

// A friend id of the manager's reply as text: numbers and numeric texts alike.
std::string friendListIdText(const pf::Value& id) {
    // Ids are compared as text, so each kind is reduced to one form: 42 and 42.9 both give "42",
    // "0042" gives "42", and text that stoll cannot parse, or that is out of range, gives "0", as
    // do null and any other kind.
    if (id.is_number_integer()) return std::to_string(id.get<int64_t>());
    if (id.is_number_unsigned()) return std::to_string(id.get<uint64_t>());
    if (id.is_number_float()) return std::to_string(static_cast<int64_t>(id.get<double>()));
    if (id.is_string()) {
        try {
            return std::to_string(std::stoll(id.get<std::string>()));
        } catch (const std::exception&) {
            return "0";
        }
    }
    return "0";
}

// An account's "id" as text.
std::string friendListAccountId(const pf::Value& account) {
    // String ids are returned exactly as they are; ids of any other kind go through
    // friendListIdText.
    const pf::Value& id = pf::member(account, "id");
    if (id.is_string()) return id.get<std::string>();
    return friendListIdText(id);
}

// A label with the system font at the given size and a clear background.
std::shared_ptr<pf::Label> friendListLabel(const pf::Rect& frame, double size, const pf::Color& colour) {
    auto label = pf::Label::create(frame);
    label->setFont(pf::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

} // namespace

QBWeiboiPadFriendListViewController::~QBWeiboiPadFriendListViewController() {
    // Clears the links that the table, the notification center and the service manager hold back
    // to this object, so none of them calls into it after destruction.
    if (m_table) {
        m_table->setDelegate({});
        m_table->setDataSource({});
    }
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_serviceManager) m_serviceManager->setDelegate({});
}

std::shared_ptr<QBWeiboiPadFriendListViewController>
QBWeiboiPadFriendListViewController::initWithNibName(const std::string& nibName) {
    // The service manager and the observers are set up only after fromLayout has made the shared
    // object, because observe and the delegate cast both need a shared pointer to it.
    auto list = pf::ViewController::fromLayout<QBWeiboiPadFriendListViewController>(nibName);
    list->m_serviceManager = QBServiceManager::create();
    list->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(list));
    list->observe();
    return list;
}

void QBWeiboiPadFriendListViewController::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto observer = std::static_pointer_cast<const void>(sharedSelf<QBWeiboiPadFriendListViewController>());
    // Handlers hold only a weak pointer and lock it first, so a notification does nothing once the
    // controller is gone and the closures never keep it alive.
    std::weak_ptr<QBWeiboiPadFriendListViewController> weak = sharedSelf<QBWeiboiPadFriendListViewController>();
    using Self = QBWeiboiPadFriendListViewController;
    // Binds one notification name to a member with no arguments; it captures center and observer
    // by reference, which is fine because it is used only inside observe.
    const auto on = [&](const char* name, void (Self::*handler)()) {
        center.addObserver(observer, name, [weak, handler](const pf::Notification&) {
            if (auto me = weak.lock()) ((*me).*handler)();
        });
    };
    // The friend-list success notification is registered on its own because it passes the id array
    // in n.object.
    center.addObserver(observer, QBSinaWeiboManager::kFriendListSuccessNotification,
                       [weak](const pf::Notification& n) {
                           if (auto me = weak.lock()) me->getSinaweiboFriendListSuccessNotification(n.object);
                       });
    on(QBSinaWeiboManager::kFriendListFailedNotification, &Self::getSinaweiboFriendListFailedNotification);
    on(QBSinaWeiboManager::kLoginSuccessNotification, &Self::sinaweiboDidLoginSuccessNotification);
    on(QBSinaWeiboManager::kLoginFailedNotification, &Self::sinaweiboDidLoginFailedNotification);
    // Follow results from any screen that uses the shared manager arrive here, which is why
    // followResult checks whether this list has a request pending.
    on(QBSinaWeiboManager::kCreatFriendSuccessNotification, &Self::sinaweiboCreatFriendSuccess);
    on(QBSinaWeiboManager::kCreatFriendFailedNotification, &Self::sinaweiboCreatFriendFailed);
    on(QBSinaWeiboManager::kDeleteFriendFailedNotification, &Self::sinaweiboDeleteFriendFailed);
    on(QBSinaWeiboManager::kDeleteFriendSuccessNotification, &Self::sinaweiboDeleteFriendSuccess);
    on(QBSinaWeiboManager::kUserNameSuccessNotification, &Self::sinaweiboReceivedUserNameSuccessNotification);
}

// What the layout file holds: the list's own view and its table.
void QBWeiboiPadFriendListViewController::loadView() {
    // Builds the panel as a fixed 240×700 view holding a table of the same size, with this
    // controller as the table's delegate and data source.
    setView(pf::View::create({0, 0, 240, 700}));
    m_table = pf::TableView::create({0, 0, 240, 700});
    m_table->setName("weiboFriendTable");
    auto self = sharedSelf<QBWeiboiPadFriendListViewController>();
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    view()->addSubview(m_table);
}

void QBWeiboiPadFriendListViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    loadSubviews();
    // Starts in the refreshing state: the header shows loading, and the 65-point offset and inset
    // keep it in view while the first request runs, until requestDone calls pullEnded.
    m_refreshHeader->setState(NIVRefreshTableHeaderView::kLoading);
    m_isRefreshing = true;
    m_isRequesting = false;
    m_table->setContentOffset({0, -65});
    m_table->setContentInset({65, 0, 0, 0});
    requestFriendsList();
}

void QBWeiboiPadFriendListViewController::loadSubviews() {
    m_table->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    const pf::Rect t = m_table->frame();
    addRefreshHeader(
        m_table, std::static_pointer_cast<NIVRefreshTableDelegate>(sharedSelf<QBWeiboiPadFriendListViewController>()),
        NIVRefreshTableHeaderView::initWithFrame({0, -t.height(), t.width(), t.height()}, nullptr, nullptr));
    m_refreshHeader->setBackgroundColor(pf::Color::clear());
    m_refreshHeader->refreshLastUpdatedDate();
}

// MARK: Accounts

void QBWeiboiPadFriendListViewController::requestFriendsList() {
    // Always asks for page 1, so a refresh reloads only the first kPageSize accounts.
    m_serviceManager->sendUrlRequest(QBServer::weiboListURL(),
                                     {{"method", "getfollowfriends"}, {"pagesize", kPageSize}, {"pageno", 1}});
}

// Both success and failure end the pull animation through here.
void QBWeiboiPadFriendListViewController::requestDone() { pullEnded(); }

void QBWeiboiPadFriendListViewController::requestDidFinished(const pf::Value& reply) {
    requestDone();
    const pf::Value& result = pf::member(reply, "result");
    // Only the string result "1000" counts as success; any other value is logged, as text or as a
    // JSON dump, and the rows and the friend ids are left as they were.
    if (!(result.is_string() && result.get<std::string>() == "1000")) {
        pf::devLog("error code = " + (result.is_string() ? result.get<std::string>() : result.dump()));
        return;
    }
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    const pf::Value& users = pf::member(reply, "users");
    // Only a non-empty users array replaces the rows; entries that are not objects are skipped,
    // and each new row starts unfollowed until compareUids marks it from ids already held.
    if (users.is_array() && !users.empty()) {
        m_friendInfoArray.clear();
        for (const auto& user : users) {
            if (!user.is_object()) continue;
            pf::Value row = user;
            row["follow_me"] = false;
            m_friendInfoArray.push_back(std::move(row));
        }
        if (manager->isLogin() && !m_friendUidsArray.empty()) compareUids();
        m_table->reloadData();
    }
    // Asks for fresh friend ids whenever logged in, even when no users came back.
    if (manager->isLogin()) askFriendIDs();
}

void QBWeiboiPadFriendListViewController::requestDidFailed() { requestDone(); }

void QBWeiboiPadFriendListViewController::askFriendIDs() {
    // The flag is set before the request, and the friend-list success or failure notification, or
    // a failed login, clears it.
    m_isRequesting = true;
    QBSinaWeiboManager::shareSinaWeiboManager()->getFriendList();
}

// Marks rows true and never clears them, so callers reset the flags first. Example: uid 42 (a
// number) and row id "42" both give "42", so the row is marked.
void QBWeiboiPadFriendListViewController::compareUids() {
    for (auto& row : m_friendInfoArray) {
        const std::string id = friendListAccountId(row);
        for (const auto& uid : m_friendUidsArray)
            if (friendListIdText(uid) == id) {
                row["follow_me"] = true;
                break;
            }
    }
}

// MARK: Table

int QBWeiboiPadFriendListViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_friendInfoArray.size());
}

std::shared_ptr<pf::TableViewCell>
QBWeiboiPadFriendListViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                    const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(pf::Color::clear());
        auto selected = pf::View::create({0, 0, m_table->frame().width(), 60});
        selected->setBackgroundColor(QBUtil::colorWithRed(230, 222, 220));
        cell->setSelectedBackgroundView(selected);
    }
    // Copies the subview list before removing from it, so the loop never walks a list that is
    // changing; each reused cell then gets a freshly built row.
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(cell->contentView()->subviews()))
        sub->removeFromSuperview();
    // An index out of range gives no row view, which leaves an empty cell.
    if (auto row = creatViewAtIndex(indexPath.row)) cell->contentView()->addSubview(row);
    return cell;
}

std::shared_ptr<pf::View> QBWeiboiPadFriendListViewController::creatViewAtIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_friendInfoArray.size()) return nullptr;
    const pf::Value& account = m_friendInfoArray[static_cast<size_t>(index)];
    const double w = m_table->frame().width();
    auto row = pf::View::create({0, 0, w, kRowHeight});
    std::weak_ptr<QBWeiboiPadFriendListViewController> weak = sharedSelf<QBWeiboiPadFriendListViewController>();

    // A 36-point square with an 18-point corner radius draws as a circle; tapping it opens that
    // account's page through headerImageViewTap.
    auto avatar = pf::ImageView::create({15, 19, 36, 36});
    avatar->setName("weiboFriendAvatar");
    avatar->setImageWithURL(pf::textAt(account, "profile_image_url"));
    avatar->setBackgroundColor(QBUtil::colorWithRed(220, 220, 220));
    avatar->layer().setCornerRadius(18);
    avatar->layer().setMasksToBounds(true);
    avatar->layer().setBorderColor(pf::Color::whiteColor());
    avatar->layer().setBorderWidth(1.5);
    avatar->setUserInteractionEnabled(true);
    avatar->setTag(index);
    auto tap = pf::TapGestureRecognizer::create();
    tap->addAction([weak, index](pf::GestureRecognizer&) {
        if (auto me = weak.lock()) me->headerImageViewTap(index);
    });
    avatar->addGestureRecognizer(tap);
    row->addSubview(avatar);
    if (pf::booleanAt(account, "verified")) {
        auto badge = pf::ImageView::withImage(pf::Image::named(kVerifiedPicture));
        // The badge covers points 37–51 by 41–55, the bottom-right corner of the avatar, which
        // spans 15–51 by 19–55.
        badge->setFrame({37, 41, 14, 14});
        row->addSubview(badge);
    }
    auto name = friendListLabel({60, 22, 100, 16}, 14, pf::Color::black());
    name->setText(pf::textAt(account, "screen_name"));
    row->addSubview(name);
    auto description = friendListLabel({60, 41, 100, 15}, 13, pf::Color::lightGray());
    description->setText(pf::textAt(account, "description"));
    row->addSubview(description);

    auto holder = pf::View::create({167, 30, 61, 20});
    holder->setBackgroundColor(pf::Color::clear());
    auto button = pf::Button::create(pf::ButtonType::Custom, holder->bounds());
    button->setName("weiboFriendFollow");
    button->setTag(index);
    // The unfollow image appears only when logged in and follow_me is true; a logged-out user
    // always sees the follow image.
    const bool follows = QBSinaWeiboManager::shareSinaWeiboManager()->isLogin() && pf::booleanAt(account, "follow_me");
    button->setImage(pf::Image::named(follows ? kUnfollowPicture : kFollowPicture));
    button->addAction(
        [weak, index](pf::Control&) {
            if (auto me = weak.lock()) me->friendButtonClick(index);
        },
        pf::ControlEvent::TouchUpInside);
    holder->addSubview(button);
    row->addSubview(holder);

    const double thin = WeiboCell::separatorThickness();
    // The separator sits on the row's bottom edge, as thick as WeiboCell's separator.
    auto line = pf::View::create({0, kRowHeight - thin, w, thin});
    line->setBackgroundColor(QBUtil::colorWithRed(228, 224, 225));
    row->addSubview(line);
    return row;
}

void QBWeiboiPadFriendListViewController::tableViewDidSelectRowAtIndexPath(pf::TableView& tableView,
                                                                           const pf::IndexPath& indexPath) {
    // Selecting a row only flashes it; only the avatar and the button act.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void QBWeiboiPadFriendListViewController::nivRefreshTableDidTriggerRefresh(int) {
    requestFriendsList();
    m_isRefreshing = true;
}

// MARK: Row actions

void QBWeiboiPadFriendListViewController::friendButtonClick(int row) {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (!manager->isLogin()) {
        tablet_weibo::askToLogIn(kLoginPrompt);
        return;
    }
    // Order of the checks: login, then any request already out, then whether friend ids have
    // arrived at all. If they have not, it asks for them and tells the user to wait.
    if (m_isRequesting) return;
    if (!m_isGetFriendLists) {
        askFriendIDs();
        tablet_weibo::notify(kNotReady, "确认");
        return;
    }
    // A second click on the same row while its result is pending is ignored; followResult sets
    // m_latestSelected back to −1.
    if (row == m_latestSelected) return;
    if (row < 0 || static_cast<size_t>(row) >= m_friendInfoArray.size()) return;
    m_isRequesting = true;
    m_latestSelected = row;
    const pf::Value& account = m_friendInfoArray[static_cast<size_t>(row)];
    const bool follows = pf::booleanAt(account, "follow_me");
    char line[64];
    std::snprintf(line, sizeof line, "isFollow = %d  latestSelected = %d", follows ? 1 : 0, m_latestSelected);
    pf::devLog(line);
    // The request is chosen from the current flag: a followed account is deleted and any other is
    // created.
    if (follows) manager->deleteFriend(friendListAccountId(account));
    else manager->creatFriend(friendListAccountId(account));
}

void QBWeiboiPadFriendListViewController::headerImageViewTap(int row) {
    if (!QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) {
        tablet_weibo::askToLogIn(kUserPagePrompt);
        return;
    }
    if (row < 0 || static_cast<size_t>(row) >= m_friendInfoArray.size()) return;
    // Passes the row's account dictionary, together with the stored page slot and hudong(), to the
    // tablet user page.
    QBWeiboiPadUserViewController::open(m_weiboiPadUserViewController, hudong(),
                                        m_friendInfoArray[static_cast<size_t>(row)]);
}

// MARK: Notifications

void QBWeiboiPadFriendListViewController::getSinaweiboFriendListSuccessNotification(const pf::Value& ids) {
    // Any success opens follow clicks. A non-empty array replaces the ids, resets every row and
    // marks them again; an empty or non-array reply keeps the old ids and flags.
    m_isRequesting = false;
    m_isGetFriendLists = true;
    if (ids.is_array() && !ids.empty()) {
        m_friendUidsArray = ids;
        for (auto& row : m_friendInfoArray) row["follow_me"] = false;
        compareUids();
    }
    m_table->reloadData();
}

// A failure clears the busy flag but leaves m_isGetFriendLists unset, so follow clicks keep asking
// for ids.
void QBWeiboiPadFriendListViewController::getSinaweiboFriendListFailedNotification() { m_isRequesting = false; }
void QBWeiboiPadFriendListViewController::sinaweiboDidLoginSuccessNotification() { askFriendIDs(); }
void QBWeiboiPadFriendListViewController::sinaweiboDidLoginFailedNotification() { m_isRequesting = false; }
void QBWeiboiPadFriendListViewController::sinaweiboReceivedUserNameSuccessNotification() { m_table->reloadData(); }

void QBWeiboiPadFriendListViewController::followResult(bool follow, bool succeeded) {
    // A follow is pending only while m_latestSelected is a valid row index; −1 means none.
    const bool pending = m_latestSelected >= 0 && static_cast<size_t>(m_latestSelected) < m_friendInfoArray.size();
    if (!pending) {
        // A change made on another screen (or the second copy of one made here): ask again.
        if (succeeded) QBSinaWeiboManager::shareSinaWeiboManager()->getFriendList();
        return;
    }
    // Example: row 3 has follow_me false, a click sends creatFriend, and success calls
    // followResult(true, true), so row 3 becomes true and shows kUnfollowPicture.
    if (succeeded) m_friendInfoArray[static_cast<size_t>(m_latestSelected)]["follow_me"] = follow;
    else tablet_weibo::notify(follow ? kFollowFailed : kUnfollowFailed, "确认");
    m_table->reloadData();
    m_isRequesting = false;
    m_latestSelected = -1;
}

// The first argument tells create (true) from delete (false); the second gives the outcome.
void QBWeiboiPadFriendListViewController::sinaweiboCreatFriendSuccess() { followResult(true, true); }
void QBWeiboiPadFriendListViewController::sinaweiboCreatFriendFailed() { followResult(true, false); }
void QBWeiboiPadFriendListViewController::sinaweiboDeleteFriendSuccess() { followResult(false, true); }
void QBWeiboiPadFriendListViewController::sinaweiboDeleteFriendFailed() { followResult(false, false); }
