#include "messages/CommentListViewController.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "forum/ForumRowStyle.h"
#include "forum/QBLunTanDetailViewController.h"
#include "messages/MessageTableViewCell.h"
#include "messages/UserPostViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <nlohmann/json.hpp>

namespace {

double commentListScreenHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }

} // namespace

CommentListViewController::CommentListViewController(Token token) : MessageBarScreen(token, "所有评论", false) {
    m_width = pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth;
}

CommentListViewController::~CommentListViewController() {
    if (m_table) {
        m_table->setDataSource({});
        m_table->setDelegate({});
    }
    if (m_refreshHeaderView) m_refreshHeaderView->setDelegate({});
}

std::shared_ptr<CommentListViewController> CommentListViewController::create() {
    return std::make_shared<CommentListViewController>(Token{});
}

std::shared_ptr<CommentListViewController> CommentListViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<CommentListViewController>(nibName);
}

void CommentListViewController::viewDidLoad() {
    m_dataList.clear();
    requestData();
    MessageBarScreen::viewDidLoad();
    loadsubView();
}

void CommentListViewController::loadsubView() {
    auto self = sharedSelf<CommentListViewController>();
    const double top = bar()->frame().height();
    m_table = pf::TableView::create({0, top, m_width, commentListScreenHeight() - 60}, pf::TableViewStyle::Plain);
    m_table->setName("commentTable");
    m_table->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    view()->addSubview(m_table);

    m_uncommentView = pf::View::create({0, 0, m_width, 45});
    m_uncommentView->setName("uncommentView");
    m_uncommentView->setBackgroundColor(pf::Color::clear());
    auto banner = pf::Label::create({0, 15, m_width, 15});
    banner->setText("您还未收到任何评论");
    banner->setTextColor(QBUtil::colorWithRed(136, 136, 136));
    banner->setFont(pf::Font::systemFont(14));
    banner->setTextAlignment(pf::TextAlignment::Center);
    m_uncommentView->addSubview(banner);
    m_uncommentView->setHidden(true);
    m_table->addSubview(m_uncommentView);

    const pf::Rect list = m_table->frame();
    m_refreshHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    m_refreshHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_table->addSubview(m_refreshHeaderView);
    m_refreshHeaderView->refreshLastUpdatedDate();
}

void CommentListViewController::viewWillAppear(bool) {
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

// MARK: Requests

void CommentListViewController::requestData() {
    // Two answers in flight would land on the wrong page or append one twice.
    if (m_requesting) return;
    m_requesting = true;
    std::weak_ptr<CommentListViewController> weak = sharedSelf<CommentListViewController>();
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetUnReadTopicComment"),
        QBParams{{"currentuserid", pf::text(WDUserManager::getUserID())},
                 {"pkey", WDUserManager::getUserPkey().value_or("")},
                 {"pagesize", kPageSize},
                 {"pageno", m_pageno}},
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) me->answered(reply);
        },
        [weak](const pf::HttpError&) {
            if (auto me = weak.lock()) me->failed();
        });
}

void CommentListViewController::endPull() {
    m_requesting = false;
    m_isLoading = false;
    if (m_refreshHeaderView && m_table) m_refreshHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void CommentListViewController::answered(const pf::Value& reply) {
    endPull();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(0, "网络无法连接!");
    } else {
        const pf::Value& list = pf::member(reply, "topiccommentlist");
        const size_t n = pf::isArray(list) ? pf::count(list) : 0;
        if (n > 0) {
            m_uncommentView->setHidden(true);
        } else {
            if (!m_ismoredata) m_uncommentView->setHidden(false);
            toast(1, "没有更多数据了");
        }
        if (!m_ismoredata) {
            m_dataArray.clear();
            m_dataList.clear();
        }
        for (size_t i = 0; i < n; ++i) {
            const pf::Value& entry = pf::element(list, i);
            m_dataArray.push_back(entry);
            m_dataList.push_back(MessageInfo::infoWithDict(entry));
        }
        m_table->reloadData();
    }
    if (m_refreshPending) {
        m_refreshPending = false;
        nivRefreshTableDidTriggerRefresh(0);
    }
}

void CommentListViewController::failed() {
    endPull();
    toast(0, "网络无法连接!");
    if (m_refreshPending) {
        m_refreshPending = false;
        nivRefreshTableDidTriggerRefresh(0);
    }
}

void CommentListViewController::toast(int type, const std::string& text) {
    const pf::Rect frame = type == 0 ? pf::Rect{0, 55, m_width, 46}
                                     : pf::Rect{0, pf::isPad() ? 725 : commentListScreenHeight() - 43, m_width, 40};
    auto alert = CustomAlertView::initWithFrame(frame, type, text);
    view()->addSubview(alert);
    alert->show();
}

// MARK: Table

double CommentListViewController::rowHeight(const std::string& remark) {
    const double width = pf::isPad() ? 969 : pf::Environment::current().device().screenWidth - 55;
    return ForumRowStyle::textHeight(MessageTableViewCell::NSStringTransformation(remark), 15, width) + 163;
}

int CommentListViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_dataList.size());
}

double CommentListViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_dataList.size()) return 0;
    return rowHeight(m_dataList[static_cast<size_t>(indexPath.row)].remark);
}

std::shared_ptr<pf::View> CommentListViewController::tableViewViewForHeaderInSection(pf::TableView&, int) {
    auto strip = pf::View::create({0, 0, view()->frame().width(), 2});
    strip->setBackgroundColor(QBUtil::colorWithRed(194, 194, 194));
    return strip;
}

std::shared_ptr<pf::TableViewCell>
CommentListViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<MessageTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell) {
        cell = MessageTableViewCell::loadFromLayout(kIdentifier, m_width);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    }
    // The row's white card follows the row's own height.
    const double height = tableViewHeightForRowAtIndexPath(tableView, indexPath);
    cell->bgView()->setFrame({0, 0, m_width, height});
    cell->userView()->setFrame({0, 0, m_width, height - 5});
    const auto& button = cell->HuifuBtn();
    button->setTag(indexPath.row);
    button->removeTarget(this);
    button->addTarget(sharedSelf<CommentListViewController>(), &CommentListViewController::HuifuBtnClick,
                      pf::ControlEvent::TouchUpInside);
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < m_dataList.size())
        cell->setInfo(m_dataList[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void CommentListViewController::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_dataArray.size()) return;
    auto detail = QBLunTanDetailViewController::initWithNibName("QBLunTanDetailViewController");
    detail->setInfoDictionary(m_dataArray[static_cast<size_t>(indexPath.row)]);
    detail->setType(1);
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void CommentListViewController::HuifuBtnClick(pf::Button& button) {
    const int row = button.tag();
    if (row < 0 || static_cast<size_t>(row) >= m_dataArray.size()) return;
    auto composer = UserPostViewController::create();
    composer->setType(1);
    composer->setDic(m_dataArray[static_cast<size_t>(row)]);
    if (auto nav = navigationController()) nav->pushViewController(composer, true);
}

// MARK: Paging

void CommentListViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_refreshHeaderView && &scrollView == m_table.get())
        m_refreshHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

void CommentListViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (!m_refreshHeaderView || &scrollView != m_table.get()) return;
    m_refreshHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() && !m_requesting) {
        ++m_pageno;
        m_ismoredata = true;
        requestData();
    }
}

void CommentListViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_isLoading = true;
    // A page on its way is applied first; page 1 follows it.
    if (m_requesting) {
        m_refreshPending = true;
        return;
    }
    m_ismoredata = false;
    m_pageno = 1;
    requestData();
}

bool CommentListViewController::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_isLoading; }

std::optional<double> CommentListViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}
