#include "messages/SystemMessageList.h"

#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/QBIPadNotificationTableViewCell.h"
#include "messages/QBNotificationTableViewCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"

#include <map>

namespace {

constexpr double kSystemListTabletWidth = 500;
constexpr double kSystemListTabletHeight = 768;

} // namespace

std::vector<SystemMessageList::Section> SystemMessageList::grouped(const std::vector<CMMessage>& messages) {
    std::vector<Section> sections;
    std::map<std::string, size_t> byDate;
    for (const CMMessage& message : messages) {
        auto [at, added] = byDate.try_emplace(message.messageDateString, sections.size());
        if (added) sections.push_back({message.messageDateString, {}});
        sections[at->second].data.push_back(message);
    }
    return sections;
}

SystemMessageList::SystemMessageList(Token token, std::string barTitle, bool tablet)
    : MessageBarScreen(token, std::move(barTitle), false), m_tablet(tablet) {}

SystemMessageList::~SystemMessageList() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_table) {
        m_table->setDataSource({});
        m_table->setDelegate({});
    }
}

void SystemMessageList::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    loadData();
    reloadData();
    loadSubviews();
}

void SystemMessageList::loadData() {
    std::weak_ptr<SystemMessageList> weak = sharedSelf<SystemMessageList>();
    auto& center = pf::NotificationCenter::defaultCenter();
    center.addObserver(sharedSelf<SystemMessageList>(), kReceiveMessageSuccessNotification,
                       [weak](const pf::Notification&) {
                           if (auto me = weak.lock()) me->receiveMessageSuccess();
                       });
    center.addObserver(sharedSelf<SystemMessageList>(), kReceiveMessageFailedNotification,
                       [weak](const pf::Notification&) {
                           if (auto me = weak.lock()) me->receiveMessageFailed();
                       });
    m_dataArray.clear();
}

void SystemMessageList::reloadData() { m_dataArray = grouped(WDUserManager::getMessage()); }

void SystemMessageList::loadSubviews() {
    auto self = sharedSelf<SystemMessageList>();
    const auto& device = pf::Environment::current().device();
    const double barHeight = bar()->frame().height();
    pf::Rect tableFrame;
    std::shared_ptr<pf::View> holder = view();
    if (m_tablet) {
        const pf::Rect barFrame = bar()->frame();
        bar()->setFrame({barFrame.x(), barFrame.y(), kSystemListTabletWidth, barFrame.height()});
        m_bottomView = pf::View::create({0, 0, kSystemListTabletWidth, kSystemListTabletHeight});
        m_bottomView->setName("bottomView");
        m_bottomView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
        view()->addSubview(m_bottomView);
        view()->bringSubviewToFront(bar().get());
        holder = m_bottomView;
        const pf::Rect b = m_bottomView->frame();
        tableFrame = {0, 64, b.width(), b.height() - 64};
    } else {
        tableFrame = {0, barHeight, device.screenWidth, device.screenHeight - 60};
    }
    m_table = pf::TableView::create(tableFrame, pf::TableViewStyle::Plain);
    m_table->setName("messageTable");
    m_table->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    holder->addSubview(m_table);

    addRefreshHeader(m_table, self);
    m_refreshHeader->refreshLastUpdatedDate();

    if (m_tablet) {
        m_loadingView = QBLoadingView::initWithTitleText("消息获取中...", m_bottomView->frame());
    } else {
        m_loadingView = QBLoadingView::initWithTitleText("加载中...", {0, 0, device.screenWidth, device.screenHeight});
    }
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);
}

void SystemMessageList::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(m_tablet ? "lumo_ipad_user_messagecenter_in"
                                                      : "lumo_iphone_message_center_in");
    if (!m_tablet) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void SystemMessageList::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(m_tablet ? "lumo_ipad_user_messagecenter_out"
                                                    : "lumo_iphone_message_center_out");
}

// MARK: Fetching

void SystemMessageList::nivRefreshTableDidTriggerRefresh(int) {
    showLoadingView();
    m_isRefreshing = true;
    WDUserManager::requestMessage();
}

void SystemMessageList::showLoadingView() {
    if (!m_loadingView) return;
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
}

void SystemMessageList::hideLoadingView() {
    if (m_loadingView) m_loadingView->setHidden(true);
}

void SystemMessageList::refreshDone() {
    hideLoadingView();
    pullEnded();
}

void SystemMessageList::receiveMessageSuccess() {
    refreshDone();
    if (WDUserManager::getMessage().empty()) {
        toast("没有消息");
        return;
    }
    toast("获取完成");
    reloadData();
    if (m_table) m_table->reloadData();
}

void SystemMessageList::receiveMessageFailed() {
    refreshDone();
    toast("获取消息失败:(");
}

void SystemMessageList::toast(const std::string& text) {
    std::shared_ptr<pf::View> holder = m_tablet && m_bottomView ? m_bottomView : view();
    const double height =
        m_tablet && m_bottomView ? m_bottomView->frame().height() : pf::Environment::current().device().screenHeight;
    auto alert = CustomAlertView::initWithFrame({0, (height - 60) / 2, holder->frame().width(), 60}, text);
    holder->addSubview(alert);
    alert->show();
}

// MARK: Table

int SystemMessageList::numberOfSectionsInTableView(pf::TableView&) { return static_cast<int>(m_dataArray.size()); }

int SystemMessageList::tableViewNumberOfRowsInSection(pf::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= m_dataArray.size()) return 0;
    return static_cast<int>(m_dataArray[static_cast<size_t>(section)].data.size());
}

double SystemMessageList::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return m_tablet ? QBIPadNotificationTableViewCell::kHeight : QBNotificationTableViewCell::kHeight;
}

double SystemMessageList::tableViewHeightForHeaderInSection(pf::TableView&, int) { return 20; }

double SystemMessageList::tableViewHeightForFooterInSection(pf::TableView&, int) { return 20; }

std::shared_ptr<pf::View> SystemMessageList::tableViewViewForHeaderInSection(pf::TableView& tableView, int section) {
    const double width = tableView.frame().width();
    auto header = pf::View::create({0, 0, width, 20});
    if (m_tablet || section < 0 || static_cast<size_t>(section) >= m_dataArray.size()) return header;
    header->setBackgroundColor(pf::Color::whiteColor());
    auto label = pf::Label::create({35, 5, width - 70, 12});
    label->setName("sectionDateLabel");
    label->setBackgroundColor(pf::Color::clear());
    label->setText(m_dataArray[static_cast<size_t>(section)].date);
    label->setTextColor(QBUtil::colorWithRed(164, 164, 164));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setFont(pf::Font::systemFont(12));
    header->addSubview(label);
    return header;
}

std::shared_ptr<pf::View> SystemMessageList::tableViewViewForFooterInSection(pf::TableView& tableView, int section) {
    if (m_dataArray.empty()) return nullptr;
    const double width = tableView.frame().width();
    auto footer = pf::View::create({0, 0, width, 20});
    if (!m_tablet || section < 0 || static_cast<size_t>(section) >= m_dataArray.size()) return footer;
    auto label = pf::Label::create({35, 8, width - 70, 12});
    label->setName("sectionDateLabel");
    label->setBackgroundColor(pf::Color::clear());
    label->setText(m_dataArray[static_cast<size_t>(section)].date);
    label->setTextColor(QBUtil::colorWithRed(164, 164, 164));
    label->setTextAlignment(pf::TextAlignment::Right);
    label->setFont(pf::Font::systemFont(12));
    footer->addSubview(label);
    return footer;
}

std::shared_ptr<pf::TableViewCell> SystemMessageList::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                     const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<NotificationRowCell>(
        tableView.dequeueReusableCellWithIdentifier(NotificationRowCell::kIdentifier));
    if (!cell) {
        const double width = tableView.frame().width();
        if (m_tablet) cell = QBIPadNotificationTableViewCell::loadFromLayout(width);
        else cell = QBNotificationTableViewCell::loadFromLayout(width);
    }
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= m_dataArray.size()) return cell;
    const auto& rows = m_dataArray[static_cast<size_t>(indexPath.section)].data;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size()) return cell;
    cell->setMessage(rows[static_cast<size_t>(indexPath.row)], indexPath.row, static_cast<int>(rows.size()));
    return cell;
}

void SystemMessageList::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= m_dataArray.size()) return;
    const auto& rows = m_dataArray[static_cast<size_t>(indexPath.section)].data;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size()) return;
    const CMMessage message = rows[static_cast<size_t>(indexPath.row)];
    WDUserManager::messageWasReadWithMessageID(message.messageID);
    if (auto nav = navigationController()) nav->pushViewController(detailFor(message), true);
    reloadData();
    if (m_table) m_table->reloadData();
}
