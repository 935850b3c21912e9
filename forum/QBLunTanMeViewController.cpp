/*
 * Shows the signed-in user's own forum topics in one paged table with a pull-down header:
 * published ones when m_type is 0, replied ones when it is 1. For published topics there is also
 * an edit mode that deletes several at once. initWithNibName reads the user id and wires a
 * QBServiceManager, whose answers reach requestDidFinished or requestDidFailed. viewDidLoad builds
 * the bar, table and header in slot 0 of the base arrays, then asks for the first page. Every
 * answer ends in refreshDown. Deletions go through the base's sendDeletion and return in
 * deletionAnswered. Tapping a row outside edit mode opens QBLunTanDetailViewController with that
 * row's record.
 */
#include "forum/QBLunTanMeViewController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "forum/ForumRowStyle.h"
#include "forum/QBLunTanDetailViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

const pf::Device& meDevice() { return pf::Environment::current().device(); }

// Formats the topic's server "datetime" with QBUtil::compareDate, then swaps every slash for a
// dash, so a result such as "a/b/c" is shown as "a-b-c".
std::string meDateText(const pf::Value& topic) {
    std::string text = QBUtil::compareDate(QBServer::dateFromServerTime(pf::textAt(topic, "datetime")));
    std::replace(text.begin(), text.end(), '/', '-');
    return text;
}

std::shared_ptr<pf::ImageView> meIcon(const pf::Rect& frame, const std::string& picture) {
    auto icon = pf::ImageView::withImage(pf::Image::named(picture));
    icon->setFrame(frame);
    return icon;
}

} // namespace

// The published topics until told otherwise; the first page is loading from the start.
QBLunTanMeViewController::QBLunTanMeViewController(Token token) : TopicTablesScreen(token, 1, "删除") {
    m_ownList = 0;
    // refreshDown clears this after the first answer or failure; viewDidLoad sets the header to
    // kLoading to match.
    m_refreshing[0] = true;
}

QBLunTanMeViewController::~QBLunTanMeViewController() {
    // The delegate is cleared before cancel, so a cancelled request cannot report back to this
    // object while it is being destroyed.
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
}

std::shared_ptr<QBLunTanMeViewController> QBLunTanMeViewController::initWithNibName(const std::string& nibName) {
    // Screens must come from this factory: requestData, called in viewDidLoad, uses
    // m_serviceManager, and only this sets it. The user id is the local user's "sid", narrowed to
    // int.
    auto c = pf::ViewController::fromLayout<QBLunTanMeViewController>(nibName);
    c->m_userID = static_cast<int>(pf::integerAt(WDUserManager::localUserInfo(), "sid"));
    c->m_serviceManager = QBServiceManager::create();
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    return c;
}

void QBLunTanMeViewController::viewDidLoad() {
    auto self = sharedSelf<QBLunTanMeViewController>();
    // Closures for the bar and the edit button hold only this weak pointer, so they do not keep
    // the screen alive after it is popped.
    std::weak_ptr<QBLunTanMeViewController> weak = self;
    const double w = meDevice().screenWidth;
    const double h = meDevice().screenHeight;
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(pf::Color::whiteColor());

    m_loadingView = QBLoadingView::initWithTitleText("删除中...");
    m_loadingView->setHidden(true);

    // m_type is read once here, so it must be set before the view loads; the edit button below
    // depends on it too.
    m_bar = QBNavgationbar::initWithNavgationbarColorType(
        0, false, std::string(m_type == 0 ? "发表的帖子" : "回复的帖子"), true, false);
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock())
            if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    const double barWidth = m_bar->frame().width();
    // Only the published list gets an edit button, so only that list can enter edit mode and
    // delete.
    if (m_type == 0) {
        const double y = meDevice().systemVersionNumber() >= 7.0 ? 20 : 0;
        m_editButton = pf::Button::create(pf::ButtonType::Custom, {barWidth - 50, y, 40, 40});
        m_editButton->setName("editButton");
        m_editButton->setTitle("编辑");
        m_editButton->titleLabel()->setFont(pf::Font::systemFont(15));
        m_editButton->setTitleColor(QBUtil::colorWithRed(239, 66, 41));
        m_editButton->addTarget(
            weak,
            [weak](pf::Control&) {
                if (auto me = weak.lock()) me->editButtonClick();
            },
            pf::ControlEvent::TouchUpInside);
        m_bar->addSubview(m_editButton);
    }

    const double top = m_bar->frame().maxY();
    // On a pad the table is 708 points high; otherwise it is the screen height less 60, so a
    // 568-point screen gives 508.
    auto table = pf::TableView::create({0, top, w, pf::isPad() ? 708 : h - 60}, pf::TableViewStyle::Plain);
    table->setName("meTable");
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // The 65-point top inset with a matching -65 offset starts the list scrolled down. This shows
    // the lowest 65 points of the refresh header, which is set to its loading state below for the
    // first page.
    table->setContentInset({65, 0, 0, 0});
    table->setContentOffset({0, -65});
    // Lets several rows be selected in edit mode; each selection adds a topic id to m_deleteDic.
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    root->addSubview(table);
    const pf::Rect list = table->frame();
    // The header has the table's size and sits wholly above the first row, from -height up to 0.
    auto header = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    header->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    header->setState(NIVRefreshTableHeaderView::kLoading);
    table->addSubview(header);
    // This screen fills and reads only slot 0 of the base's table, header, row and refresh arrays.
    m_tables[0] = table;
    m_headers[0] = header;
    root->addSubview(m_loadingView);
    requestData();
}

void QBLunTanMeViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView(m_type == 0 ? "lumo_iphone_luntan_fabiao_in"
                                                         : "lumo_iphone_luntan_huifu_in");
}

void QBLunTanMeViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(m_type == 0 ? "lumo_iphone_luntan_fabiao_out"
                                                       : "lumo_iphone_luntan_huifu_out");
}

// MARK: Pages

void QBLunTanMeViewController::requestData() {
    // Both sid and currentuserid carry the local user's id, and type sends m_type. pageno is the
    // next page still to load.
    m_serviceManager->sendUrlRequest(QBServer::contentURL("topic"), {{"method", "topic"},
                                                                     {"pagesize", m_requestDataSize},
                                                                     {"pageno", m_currentPage},
                                                                     {"sid", m_userID},
                                                                     {"type", m_type},
                                                                     {"currentuserid", m_userID},
                                                                     {"versiontype", 2}});
}

void QBLunTanMeViewController::requestDidFinished(const pf::Value& reply) {
    if (QBServer::isSuccess(reply)) {
        // Page 1 replaces the list, which is how refresh yields a fresh list; later pages append.
        if (m_currentPage == 1) m_rows[0].clear();
        const pf::Value& list = pf::member(reply, "topiclist");
        for (size_t i = 0; i < pf::count(list); ++i)
            if (pf::isObject(pf::element(list, i))) m_rows[0].push_back(pf::element(list, i));
        // The page advances only on success, so after a failure the same page is asked for again.
        // For example, refresh sets page 1, a good answer clears the list and appends to it, and
        // the next load-more asks for page 2.
        m_currentPage += 1;
        reloadTable();
    } else {
        pf::devLog("error code = " + QBServer::resultText(reply).value_or(""));
    }
    // Runs on success and error alike, so the header always stops loading.
    refreshDown();
}

void QBLunTanMeViewController::requestDidFailed() {
    pf::devLog("request topic failed");
    refreshDown();
}

void QBLunTanMeViewController::refreshDown() {
    m_refreshing[0] = false;
    if (m_headers[0] && m_tables[0]) m_headers[0]->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_tables[0]);
}

void QBLunTanMeViewController::reloadTable() {
    if (m_tables[0]) m_tables[0]->reloadData();
}

void QBLunTanMeViewController::refresh() {
    m_currentPage = 1;
    requestData();
}

// m_currentPage already points past the last page loaded, so this asks for the next one.
void QBLunTanMeViewController::loadMore(pf::ScrollView&) { requestData(); }

// MARK: Rows

int QBLunTanMeViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_rows[0].size());
}

// Returns the title height at 16 points in the text width, plus 50, plus 65 more for replied
// topics. The width (1004 on a pad, otherwise screen width less 20) matches the title label built
// in tableViewCellForRowAtIndexPath. For example, a 40-point title gives 90 for published topics
// and 155 for replied ones.
double QBLunTanMeViewController::rowHeight(const pf::Value& topic) const {
    const double width = pf::isPad() ? 1004 : meDevice().screenWidth - 20;
    const double title =
        ForumRowStyle::textHeight(ForumRowStyle::shownText(pf::member(topic, "topictitle")), 16, width);
    return title + 50 + (m_type == 1 ? 65 : 0);
}

double QBLunTanMeViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < m_rows[0].size() ? rowHeight(m_rows[0][row]) : 0;
}

std::shared_ptr<pf::TableViewCell>
QBLunTanMeViewController::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    // A fresh cell is built for every row, so no earlier subviews need removing.
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_rows[0].size()) return cell;
    const pf::Value& topic = m_rows[0][row];
    auto content = cell->contentView();
    const double w = pf::isPad() ? 1024 : meDevice().screenWidth;
    const std::string title = ForumRowStyle::shownText(pf::member(topic, "topictitle"));
    const double titleHeight = ForumRowStyle::textHeight(title, 16, w - 20);
    const std::string comments = std::to_string(pf::integerAt(topic, "commentcount")) + "评论";
    auto titleLabel = [&](double y) {
        auto label = pf::Label::create({10, y, w - 20, titleHeight});
        label->setNumberOfLines(0);
        label->setFont(pf::Font::systemFont(16));
        label->setText(title);
        content->addSubview(label);
    };
    // Published layout: the title at y 10, then a line at titleHeight + 20 holding date, name and
    // comment count. With a 40-point title the line sits at 60 and ends at 80, leaving 10 of the
    // 90-point row.
    if (m_type == 0) {
        titleLabel(10);
        const double y = titleHeight + 20;
        auto date = ForumRowStyle::makeLabel({10, y, 150, 20}, 12, 153, 153, 153);
        date->setText(meDateText(topic));
        // Tagged so the loop at the end hides the date while editing; the count view below is
        // tagged the same way.
        date->setTag(kHiddenWhileEditingA);
        content->addSubview(date);
        auto name = ForumRowStyle::makeLabel({160, y, w - 260, 20}, 12, 153, 153, 153);
        name->setText(ForumRowStyle::shownText(pf::member(topic, "username")));
        content->addSubview(name);
        auto count = pf::View::create({w - 90, y, 80, 20});
        count->setTag(kHiddenWhileEditingB);
        count->addSubview(meIcon({0, 2, 20, 16}, "comment.png"));
        auto countLabel = ForumRowStyle::makeLabel({24, 0, 56, 20}, 12, 153, 153, 153);
        countLabel->setText(comments);
        count->addSubview(countLabel);
        content->addSubview(count);
    } else {
        auto avatar = pf::ImageView::create({10, 10, 40, 40});
        avatar->setName("faceImage");
        // The avatar is the local user's own picture, not one from the topic record; with no guid
        // the view stays empty.
        const std::string guid = pf::textAt(WDUserManager::localUserInfo(), "headpicguid");
        if (!guid.empty())
            avatar->setImageWithURL(QBServer::imageURL(guid), pf::Image::named("user_header_default.png"));
        content->addSubview(avatar);
        auto name = ForumRowStyle::makeLabel({60, 10, w - 70, 20}, 14, 51, 51, 51);
        name->setText(ForumRowStyle::shownText(pf::member(topic, "username")));
        content->addSubview(name);
        auto date = ForumRowStyle::makeLabel({60, 30, w - 70, 20}, 12, 153, 153, 153);
        const double when = QBServer::dateFromServerTime(pf::textAt(topic, "datetime"));
        date->setText(pf::DateFormatter::shared("yyyy-MM-dd HH:mm").format(when));
        content->addSubview(date);
        auto fixed = ForumRowStyle::makeLabel({10, 60, w - 20, 20}, 14, 51, 51, 51);
        fixed->setText("拉肚是佛安居； ");
        content->addSubview(fixed);
        titleLabel(85);
        const double y = 85 + titleHeight + 10;
        content->addSubview(meIcon({w - 140, y + 2, 17, 17}, "user_iphone_comment"));
        auto countLabel = ForumRowStyle::makeLabel({w - 120, y, 60, 20}, 12, 153, 153, 153);
        countLabel->setText(comments);
        content->addSubview(countLabel);
        content->addSubview(meIcon({w - 60, y + 2, 17, 17}, "user_Iphone_xihuan"));
        auto praise = ForumRowStyle::makeLabel({w - 40, y, 30, 20}, 12, 153, 153, 153);
        praise->setText("23");
        content->addSubview(praise);
    }
    // Applies the edit state on every rebuild, which is why editButtonClick reloads the table. The
    // replied layout tags no view, so nothing is hidden there.
    for (int tag : {kHiddenWhileEditingA, kHiddenWhileEditingB})
        if (auto v = content->viewWithTag(tag)) v->setHidden(m_isEditing);
    return cell;
}

void QBLunTanMeViewController::tableViewDidSelectRowAtIndexPath(pf::TableView& tableView,
                                                                const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_rows[0].size()) return;
    // In edit mode a tap only marks the topic id for deletion and leaves the row selected.
    if (m_isEditing) {
        m_deleteDic.insert(pf::integerAt(m_rows[0][row], "topicid"));
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto detail = QBLunTanDetailViewController::initWithNibName(QBLunTanDetailViewController::kLayoutName);
    detail->setInfoDictionary(m_rows[0][row]);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void QBLunTanMeViewController::tableViewDidDeselectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    // Unmarking in edit mode removes the id. m_deleteDic is used as a set, so a topic marked twice
    // is stored once.
    if (m_isEditing && row < m_rows[0].size()) m_deleteDic.erase(pf::integerAt(m_rows[0][row], "topicid"));
}

// MARK: Deleting

void QBLunTanMeViewController::editButtonClick() {
    // Entering edit mode starts with no marks, and the reload hides the tagged date and count
    // views.
    if (!m_isEditing) {
        m_isEditing = true;
        m_deleteDic.clear();
        m_tables[0]->setEditing(true, true);
        m_editButton->setTitle("完成");
        reloadTable();
        return;
    }
    m_isEditing = false;
    m_tables[0]->setEditing(false, true);
    m_editButton->setTitle("编辑");
    // Each marked topic is deleted on the server; its row goes when the server says so.
    for (const auto& topic : m_rows[0])
        if (m_deleteDic.count(pf::integerAt(topic, "topicid"))) sendDeletion(topic, 0, m_userID);
    m_deleteDic.clear();
    std::weak_ptr<QBLunTanMeViewController> weak = sharedSelf<QBLunTanMeViewController>();
    // The table is reloaded after kRefreshDelay rather than at once; the weak pointer skips the
    // reload if the screen is gone by then.
    pf::Environment::current().runLoop().after(kRefreshDelay, [weak] {
        if (auto me = weak.lock()) me->reloadTable();
    });
}

void QBLunTanMeViewController::deleteTopicWithTopicDict(const pf::Value& topic, int row) {
    // Unlike the edit-mode path, a single deletion shows the loading view first.
    showLoadingView();
    sendDeletion(topic, row, m_userID);
}

void QBLunTanMeViewController::deletionAnswered(Deletion outcome, const std::string& response) {
    // The loading view stays up until no deletion remains under way, so a batch hides it only on
    // its last answer.
    if (!deletionsUnderWay()) hideLoadingView();
    switch (outcome) {
    case Deletion::Done: toast("删帖成功!"); break;
    case Deletion::Refused: {
        // A refused response is parsed as JSON only for the log; text that does not parse logs an
        // empty code.
        const auto reply = pf::parseJSON(response);
        pf::devLog("error code = " + (reply ? QBServer::resultText(*reply).value_or("") : std::string()));
        break;
    }
    case Deletion::Failed: toast("删帖失败！"); break;
    }
}

void QBLunTanMeViewController::showLoadingView() {
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void QBLunTanMeViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBLunTanMeViewController::toast(const std::string& text) {
    auto alert =
        CustomAlertView::initWithFrame({0, (meDevice().screenHeight - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}
