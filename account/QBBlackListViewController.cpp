/*
 * Shows the logged-in user's block list and lets the user unblock one entry. viewDidLoad starts
 * the list request, then builds the bar and table. listReply moves the reply's array into
 * m_dataArray and reloads. Tapping a row's button stores that row's user id in m_blackuserid and
 * asks for confirmation. Choosing YES posts the unblock, and unblockReply reports the result and
 * asks for the list again. Requests carry the stored login's user id and key. Every reply handler
 * holds the page weakly, so a page that is gone ignores late replies.
 */
#include "account/QBBlackListViewController.h"

#include "account/BlackListTableViewCell.h"
#include "account/QBAccountRequests.h"
#include "data/QBServer.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/net/ReplyParseQueue.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

namespace {

double blackListScreenHeight() { return pf::Environment::current().device().screenHeight; }

// The stored id may be text or a number; both become the same integer here.
int64_t blackListOwnSid() { return QBAccountRequests::sidOf(WDUserManager::getUserID()); }

// Without a stored key, an empty pkey is sent.
std::string blackListOwnPkey() { return WDUserManager::getUserPkey().value_or(""); }

} // namespace

std::shared_ptr<QBBlackListViewController> QBBlackListViewController::create() {
    return std::make_shared<QBBlackListViewController>(Token{});
}

void QBBlackListViewController::viewDidLoad() {
    // Set once here, so the table and every cell made later share this width.
    m_viewWidth = pf::isPad() ? kTabletWidth : pf::Environment::current().device().screenWidth;
    m_dataArray.clear();
    requstData();

    auto root = view();
    root->setBackgroundColor(pf::Color::whiteColor());
    std::weak_ptr<QBBlackListViewController> weak = sharedSelf<QBBlackListViewController>();
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, "黑名单", true, false);
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    // On a tablet the bar's own title is hidden and replaced by a centered label 300 points wide
    // at x 100, with the same font, color and vertical placement.
    if (pf::isPad()) {
        const auto& title = m_bar->titleLabel();
        title->setHidden(true);
        auto label = pf::Label::create({100, title->frame().y(), 300, title->frame().height()});
        label->setName("padTitleLabel");
        label->setFont(title->font());
        label->setTextColor(title->textColor());
        label->setBackgroundColor(pf::Color::clear());
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setText("黑名单");
        m_bar->addSubview(label);
    }
    root->addSubview(m_bar);

    const double top = m_bar->bounds().height();
    // On a phone the table is the screen height less 60; a 667-point screen gives 607.
    const double height = pf::isPad() ? kTabletTableHeight : blackListScreenHeight() - 20 - 40;
    m_table = pf::TableView::create({0, top, m_viewWidth, height}, pf::TableViewStyle::Plain);
    m_table->setName("blackListTable");
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(sharedSelf<QBBlackListViewController>()));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(sharedSelf<QBBlackListViewController>()));
    root->addSubview(m_table);
}

// MARK: Requests

void QBBlackListViewController::requstData() {
    std::weak_ptr<QBBlackListViewController> weak = sharedSelf<QBBlackListViewController>();
    // Only page 1, of kPageSize rows, is asked for; no later page is requested here.
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetMyBackList"),
        QBParams{{"currentuserid", blackListOwnSid()},
                 {"pagesize", kPageSize},
                 {"pageno", "1"},
                 {"pkey", blackListOwnPkey()}},
        [weak](pf::Value reply) {
            pf::devLogReply("GetMyBackList: ", reply);
            if (auto me = weak.lock()) me->listReply(std::move(reply));
        },
        [](const pf::HttpError&) {});
}

void QBBlackListViewController::PostrequstData() {
    std::weak_ptr<QBBlackListViewController> weak = sharedSelf<QBBlackListViewController>();
    WDHttpTool::PostWithUrlString(
        QBServer::contentURL("updateBlackUserStatus"),
        QBParams{{"loginuserid", blackListOwnSid()}, {"otheruserid", m_blackuserid}, {"pkey", blackListOwnPkey()}},
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) me->unblockReply(reply);
        },
        [](const pf::HttpError&) {});
}

void QBBlackListViewController::listReply(pf::Value reply) {
    // Any result but success keeps the current rows and shows the network-error text.
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(ReplyTexts::kNetworkError);
        return;
    }
    // Taken from the reply, not copied: the list may hold ten thousand rows.
    std::vector<pf::Value> rows;
    // A missing or non-array "blacklist" leaves rows empty, so the swap clears the list and the
    // no-data text is shown.
    if (auto list = reply.find("blacklist"); list != reply.end() && list->is_array())
        rows = std::move(list->get_ref<pf::Value::array_t&>());
    // After the swap, rows holds the previous list.
    m_dataArray.swap(rows);
    // Ten thousand rows take a while to free, so the old ones go on the worker.
    pf::Environment::current().service<pf::ReplyParseQueue>()->release(std::move(rows));
    if (m_dataArray.empty()) toast(ReplyTexts::kNoData);
    if (m_table) m_table->reloadData();
}

void QBBlackListViewController::unblockReply(const pf::Value& reply) {
    switch (QBServer::resultCode(reply)) {
    case QBServer::kResultSuccess:
        toast("解除成功");
        // The list is asked for again, so the unblocked user drops out once that reply arrives.
        requstData();
        if (m_table) m_table->reloadData();
        break;
    case QBServer::kResultLoginExpired: toast("登陆过期，请重新登陆！"); break;
    case QBServer::kResultUserNotExist: toast("用户不存在，请检查操作！"); break;
    // Other result codes show nothing.
    default: break;
    }
}

// MARK: Unblocking

void QBBlackListViewController::blackBtn(const pf::Button& sender) {
    // The button's tag holds the other user's id, set when the row was filled; it is kept until
    // the user answers the alert.
    m_blackuserid = static_cast<int32_t>(sender.tag());
    auto alert = pf::AlertView::create(
        "提示", "确定解除对方黑名单！",
        std::static_pointer_cast<pf::AlertViewDelegate>(sharedSelf<QBBlackListViewController>()), "NO", {"YES"});
    alert->show();
}

void QBBlackListViewController::alertViewClickedButtonAtIndex(pf::AlertView& alertView, int buttonIndex) {
    // Buttons are matched by title, not index, so only the button titled YES sends the unblock; NO
    // is the cancel button and does nothing.
    if (alertView.buttonTitleAtIndex(buttonIndex) == "YES") PostrequstData();
}

// MARK: Table

int QBBlackListViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_dataArray.size());
}

double QBBlackListViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return BlackListTableViewCell::kHeight;
}

std::shared_ptr<pf::TableViewCell>
QBBlackListViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BlackListTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(BlackListTableViewCell::kIdentifier));
    if (!cell) {
        // The tap handler is attached only when a cell is made; a reused cell keeps it, and only
        // its tag changes from row to row.
        cell = BlackListTableViewCell::loadFromLayout(m_viewWidth);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        std::weak_ptr<QBBlackListViewController> weak = sharedSelf<QBBlackListViewController>();
        cell->blackBtn()->addTarget(
            weak,
            [weak](pf::Control& sender) {
                auto me = weak.lock();
                auto* button = dynamic_cast<pf::Button*>(&sender);
                if (me && button) me->blackBtn(*button);
            },
            pf::ControlEvent::TouchUpInside);
    }
    // A row outside the list returns the cell without filling it.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_dataArray.size()) return cell;
    const pf::Value& entry = m_dataArray[static_cast<size_t>(indexPath.row)];
    const auto& head = cell->headImageView();
    head->setImageWithURL(pf::textAt(entry, "blackimgurl"), pf::Image::named(kAvatarPlaceholderPicture));
    // A corner radius of half the height makes the head picture round.
    head->layer().setCornerRadius(head->frame().height() / 2);
    cell->nameLabel()->setText(pf::textAt(entry, "blackname"));
    // The other user's id travels to blackBtn as this tag.
    cell->blackBtn()->setTag(static_cast<int>(pf::integerAt(entry, "beuserid")));
    return cell;
}

// MARK: Messages

void QBBlackListViewController::toast(const std::string& text) {
    auto root = view();
    // On a phone the 60-point message is centered vertically: (667 − 60) / 2 = 303.5 on a
    // 667-point screen.
    const double y = pf::isPad() ? 354 : (blackListScreenHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}
