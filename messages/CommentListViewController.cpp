#include "messages/CommentListViewController.h"

#include "data/QBServer.h"
#include "forum/ForumRowStyle.h"
#include "forum/QBLunTanDetailViewController.h"
#include "messages/MessageTableViewCell.h"
#include "messages/UserPostViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/AppDelegate.h"

#include <nlohmann/json.hpp>

CommentListViewController::CommentListViewController(Token token) : MessageBarScreen(token, "所有评论", false) {
    m_width = pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth;
}

CommentListViewController::~CommentListViewController() = default;

std::shared_ptr<CommentListViewController> CommentListViewController::create() {
    return std::make_shared<CommentListViewController>(Token{});
}

std::shared_ptr<CommentListViewController> CommentListViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<CommentListViewController>(nibName);
}

void CommentListViewController::viewDidLoad() {
    m_comments.clear();
    requestData();
    MessageBarScreen::viewDidLoad();
    loadsubView();
}

void CommentListViewController::loadsubView() {
    auto self = sharedSelf<CommentListViewController>();
    const double top = bar()->frame().height();
    m_list.build(*view(),
                 {.frame = {0, top, m_width, MessagePagedList::listHeight()},
                  .tableName = "commentTable",
                  .bannerName = "uncommentView",
                  .bannerText = "您还未收到任何评论"},
                 self, self, self);
}

void CommentListViewController::viewWillAppear(bool) {
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

// MARK: Requests

void CommentListViewController::requestData() {
    m_list.request("GetUnReadTopicComment", kPageSize, sharedSelf<CommentListViewController>(),
                   &CommentListViewController::answered, &CommentListViewController::failed);
}

void CommentListViewController::answered(const pf::Value& reply) {
    m_list.endPull();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(0, "网络无法连接!");
    } else if (m_comments.take(reply, m_list, &CommentListViewController::rowHeight) == 0) {
        toast(1, "没有更多数据了");
    }
    if (m_list.takeWaitingPull()) nivRefreshTableDidTriggerRefresh(0);
}

void CommentListViewController::failed() {
    m_list.endPull();
    toast(0, "网络无法连接!");
    if (m_list.takeWaitingPull()) nivRefreshTableDidTriggerRefresh(0);
}

void CommentListViewController::toast(int type, const std::string& text) {
    MessagePagedList::toast(*view(), type, text, m_width, 55);
}

// MARK: Table

double CommentListViewController::rowHeight(const std::string& remark) {
    const double width = pf::isPad() ? 969 : pf::Environment::current().device().screenWidth - 55;
    return ForumRowStyle::textHeight(MessageTableViewCell::NSStringTransformation(remark), 15, width) + 163;
}

int CommentListViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_comments.infos.size());
}

double CommentListViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    return m_comments.heightAt(indexPath.row);
}

std::shared_ptr<pf::View> CommentListViewController::tableViewViewForHeaderInSection(pf::TableView&, int) {
    return MessagePagedList::sectionStrip(view()->frame().width());
}

std::shared_ptr<pf::TableViewCell>
CommentListViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = MessagePagedList::commentCell(tableView, kIdentifier, m_width,
                                              tableViewHeightForRowAtIndexPath(tableView, indexPath), indexPath.row);
    const auto& button = cell->HuifuBtn();
    button->removeTarget(this);
    button->addTarget(sharedSelf<CommentListViewController>(), &CommentListViewController::HuifuBtnClick,
                      pf::ControlEvent::TouchUpInside);
    if (m_comments.has(indexPath.row)) cell->setInfo(m_comments.infos[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void CommentListViewController::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (!m_comments.has(indexPath.row)) return;
    auto detail = QBLunTanDetailViewController::initWithNibName("QBLunTanDetailViewController");
    detail->setInfoDictionary(m_comments.entries[static_cast<size_t>(indexPath.row)]);
    detail->setType(1);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void CommentListViewController::HuifuBtnClick(pf::Button& button) {
    const int row = button.tag();
    if (!m_comments.has(row)) return;
    auto composer = UserPostViewController::create();
    composer->setType(1);
    composer->setDic(m_comments.entries[static_cast<size_t>(row)]);
    if (auto nav = navigationController()) nav->pushViewController(composer, true);
}

// MARK: Paging

void CommentListViewController::scrollViewDidScroll(pf::ScrollView& scrollView) { m_list.didScroll(scrollView); }

void CommentListViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_list.draggedForNextPage(scrollView)) requestData();
}

void CommentListViewController::nivRefreshTableDidTriggerRefresh(int) {
    if (m_list.pulled()) requestData();
}

bool CommentListViewController::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_list.isLoading(); }

std::optional<double> CommentListViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}
