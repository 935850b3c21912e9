#include "messages/ZanListViewController.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "messages/ZanTableViewCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBNavgationbar.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace {

double zanScreenHeight() { return pf::Environment::current().device().screenHeight; }

} // namespace

ZanListViewController::ZanListViewController(Token token) : MessageBarScreen(token, "喜欢", false) {
    m_viewWidth = pf::isPad() ? 500 : pf::Environment::current().device().screenWidth;
}

ZanListViewController::~ZanListViewController() {
    if (m_table) {
        m_table->setDataSource({});
        m_table->setDelegate({});
    }
    if (m_refreshHeaderView) m_refreshHeaderView->setDelegate({});
}

std::shared_ptr<ZanListViewController> ZanListViewController::create() {
    return std::make_shared<ZanListViewController>(Token{});
}

std::shared_ptr<ZanListViewController> ZanListViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<ZanListViewController>(nibName);
}

void ZanListViewController::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    m_dataList.clear();
    loadsubView();
    requestZanData();
}

void ZanListViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void ZanListViewController::loadsubView() {
    auto root = view();
    auto self = sharedSelf<ZanListViewController>();
    const pf::Rect barFrame = bar()->frame();
    bar()->setFrame({barFrame.x(), barFrame.y(), m_viewWidth, barFrame.height()});
    if (pf::isPad()) {
        const auto& title = bar()->titleLabel();
        title->setHidden(true);
        auto label = pf::Label::create({100, title->frame().y(), 300, title->frame().height()});
        label->setName("padTitleLabel");
        label->setFont(title->font());
        label->setTextColor(title->textColor());
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setText("所有喜欢");
        bar()->addSubview(label);
    }

    const double top = bar()->frame().height();
    m_table = pf::TableView::create({0, top, m_viewWidth, pf::isPad() ? 708 : zanScreenHeight() - 60},
                                    pf::TableViewStyle::Plain);
    m_table->setName("zanTable");
    m_table->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    root->addSubview(m_table);

    m_unlikeView = pf::View::create({0, 0, m_viewWidth, 45});
    m_unlikeView->setName("unlikeView");
    m_unlikeView->setBackgroundColor(pf::Color::clear());
    auto banner = pf::Label::create({0, 15, m_viewWidth, 15});
    banner->setText("您还未受到任何喜欢");
    banner->setTextColor(QBUtil::colorWithRed(136, 136, 136));
    banner->setFont(pf::Font::systemFont(14));
    banner->setTextAlignment(pf::TextAlignment::Center);
    m_unlikeView->addSubview(banner);
    m_unlikeView->setHidden(true);
    m_table->addSubview(m_unlikeView);

    const pf::Rect list = m_table->frame();
    m_refreshHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), m_viewWidth, list.height()});
    m_refreshHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_table->addSubview(m_refreshHeaderView);
    m_refreshHeaderView->refreshLastUpdatedDate();
}

// MARK: Requests

void ZanListViewController::requestZanData() {
    // Two answers for the same page would append it twice.
    if (m_requesting) return;
    m_requesting = true;
    std::weak_ptr<ZanListViewController> weak = sharedSelf<ZanListViewController>();
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetUnReadBePraiseTopic"),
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

void ZanListViewController::endPull() {
    m_requesting = false;
    m_isLoading = false;
    if (m_refreshHeaderView && m_table) m_refreshHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

void ZanListViewController::answered(const pf::Value& reply) {
    endPull();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(0, "网络无法连接!");
        return;
    }
    const pf::Value& list = pf::member(reply, "unreadlist");
    const size_t n = pf::isArray(list) ? pf::count(list) : 0;
    if (n == 0) {
        // An empty first page shows the banner over whatever cards there were.
        if (!m_ismoredata) m_unlikeView->setHidden(false);
        toast(1, "没有更多数据了");
        return;
    }
    m_unlikeView->setHidden(true);
    if (!m_ismoredata) {
        m_dataArray.clear();
        m_dataList.clear();
    }
    for (size_t i = 0; i < n; ++i) {
        const pf::Value& entry = pf::element(list, i);
        m_dataArray.push_back(entry);
        m_dataList.push_back(ZanInfo::infoWithDict(entry));
    }
    m_table->reloadData();
}

void ZanListViewController::failed() {
    endPull();
    toast(0, "网络无法连接!");
}

void ZanListViewController::toast(int type, const std::string& text) {
    const pf::Rect frame = type == 0 ? pf::Rect{0, 55, m_viewWidth, 46}
                                     : pf::Rect{0, pf::isPad() ? 725 : zanScreenHeight() - 43, m_viewWidth, 40};
    auto alert = CustomAlertView::initWithFrame(frame, type, text);
    view()->addSubview(alert);
    alert->show();
}

// MARK: Liker's page

void ZanListViewController::headImageButtonClick(pf::Button& sender) {
    auto page = QBOtherPersonalCenterViewController::create();
    nlohmann::json dic = nlohmann::json::object();
    dic["userid"] = sender.tag();
    dic["currentuserid"] = "0";
    dic["pkey"] = "";
    page->setDic(std::move(dic));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// MARK: Table

int ZanListViewController::numberOfSectionsInTableView(pf::TableView&) { return static_cast<int>(m_dataList.size()); }

int ZanListViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) { return 1; }

double ZanListViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return ZanTableViewCell::kHeight;
}

std::shared_ptr<pf::View> ZanListViewController::tableViewViewForHeaderInSection(pf::TableView&, int) {
    auto strip = pf::View::create({0, 0, view()->frame().width(), 2});
    strip->setBackgroundColor(QBUtil::colorWithRed(194, 194, 194));
    return strip;
}

std::shared_ptr<pf::TableViewCell> ZanListViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                        const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZanTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZanTableViewCell::kIdentifier));
    if (!cell) cell = ZanTableViewCell::loadFromLayout(m_viewWidth);
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= m_dataList.size()) return cell;
    const ZanInfo& info = m_dataList[static_cast<size_t>(indexPath.section)];
    cell->setInfo(info);
    // A reused card keeps its button: the tag follows the liker now shown.
    std::shared_ptr<pf::Button> button;
    for (const auto& sub : cell->contentView()->subviews()) {
        if (sub->name() == "headImageButton") button = std::dynamic_pointer_cast<pf::Button>(sub);
    }
    if (!button) {
        button = pf::Button::create(pf::ButtonType::Custom, cell->faceImageView()->frame());
        button->setName("headImageButton");
        button->setBackgroundColor(pf::Color::clear());
        button->addTarget(sharedSelf<ZanListViewController>(), &ZanListViewController::headImageButtonClick,
                          pf::ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(button);
    }
    button->setTag(static_cast<int32_t>(pf::integer(pf::Value(info.praiseuserid))));
    return cell;
}

// MARK: Paging

void ZanListViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_refreshHeaderView && &scrollView == m_table.get()) m_refreshHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

void ZanListViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (!m_refreshHeaderView || &scrollView != m_table.get()) return;
    m_refreshHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() && !m_requesting) {
        ++m_pageno;
        m_ismoredata = true;
        requestZanData();
    }
}

void ZanListViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_unlikeView->setHidden(true);
    if (m_requesting) return;
    m_isLoading = true;
    m_ismoredata = false;
    m_pageno = 1;
    requestZanData();
}

bool ZanListViewController::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_isLoading; }

std::optional<double> ZanListViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}
