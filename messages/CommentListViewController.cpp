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
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

CommentListViewController::CommentListViewController(Token token)
    : MessageBarScreen(token, "所有评论", false),
      ReceivedCommentList(kIdentifier, pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth) {}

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
    buildList(*view(),
              {.frame = {0, top, width(), MessagePagedList::listHeight()},
               .tableName = "commentTable",
               .bannerName = "uncommentView",
               .bannerText = "您还未收到任何评论"},
              self);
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
    pageEnded();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(0, ReplyTexts::kNetworkUnreachable);
    } else if (m_comments.take(reply, m_list, &CommentListViewController::rowHeight) == 0) {
        toast(1, "没有更多数据了");
    }
    if (m_list.takeWaitingPull()) nivRefreshTableDidTriggerRefresh(0);
}

void CommentListViewController::failed() {
    pageEnded();
    toast(0, ReplyTexts::kNetworkUnreachable);
    if (m_list.takeWaitingPull()) nivRefreshTableDidTriggerRefresh(0);
}

void CommentListViewController::toast(int type, const std::string& text) {
    MessagePagedList::toast(*view(), type, text, width(), 55);
}

// MARK: Table

double CommentListViewController::rowHeight(const std::string& remark) {
    const double width = pf::isPad() ? 969 : pf::Environment::current().device().screenWidth - 55;
    return ForumRowStyle::textHeight(MessageTableViewCell::NSStringTransformation(remark), 15, width) + 163;
}

double CommentListViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    return m_comments.heightAt(indexPath.row);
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
