#include "messages/WDMessageListViewController_ipad.h"

#include "data/QBUtil.h"
#include "messages/MessageViewController.h"
#include "messages/QBCommentListViewController_ipad.h"
#include "messages/QBMessageListCell.h"
#include "messages/QBNotificationViewController_iPad.h"
#include "messages/SiXinViewController.h"
#include "messages/UnreadCounts.h"
#include "messages/ZanListViewController.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "widgets/QBNavgationbar.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

WDMessageListViewController_ipad::~WDMessageListViewController_ipad() {
    if (m_tableView) {
        m_tableView->setDataSource({});
        m_tableView->setDelegate({});
    }
}

std::shared_ptr<WDMessageListViewController_ipad>
WDMessageListViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDMessageListViewController_ipad>(nibName);
}

void WDMessageListViewController_ipad::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    auto self = sharedSelf<WDMessageListViewController_ipad>();
    for (int i = 0; i < kRows; ++i) {
        m_cells[static_cast<size_t>(i)] =
            QBMessageListCell::initWithStyle(pf::TableViewCellStyle::Default, QBMessageListCell::kIdentifier, i);
    }
    m_tableView = pf::TableView::create({92, 102, 318, 208}, pf::TableViewStyle::Grouped);
    m_tableView->setName("messageListTable");
    m_tableView->setBackgroundColor(pf::Color::clear());
    m_tableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_tableView->layer().setBorderWidth(1);
    m_tableView->layer().setBorderColor(QBUtil::colorWithRed(232, 223, 221));
    m_tableView->layer().setCornerRadius(6);
    m_tableView->setClipsToBounds(true);
    m_tableView->setBounces(false);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setRowHeight(QBMessageListCell::kHeight);
    // The four rows follow each other without a section gap.
    m_tableView->setSectionHeaderHeight(0.1);
    m_tableView->setSectionFooterHeight(0.1);
    m_tableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

void WDMessageListViewController_ipad::viewWillAppear(bool) { loadTableView(); }

void WDMessageListViewController_ipad::backButAction() { backButtonClick(); }

// MARK: Counts

void WDMessageListViewController_ipad::loadTableView() {
    auto request = UnreadCounts::request();
    request->setDelegate(sharedSelf<WDMessageListViewController_ipad>());
    request->startAsynchronous();
}

void WDMessageListViewController_ipad::requestFailed(pf::HttpRequest&) { ++m_repliesHandled; }

void WDMessageListViewController_ipad::requestFinished(pf::HttpRequest& request) {
    ++m_repliesHandled;
    if (auto counts = UnreadCounts::counts(request.responseString())) reloadCountLabelForCellWithDict(*counts);
}

void WDMessageListViewController_ipad::reloadCountLabelForCellWithDict(const pf::Value& dict) {
    for (size_t i = 0; i < kRows; ++i) {
        const auto& row = m_cells[i];
        if (!row) continue;
        const auto count = static_cast<int32_t>(pf::integerAt(dict, MessageViewController::kCountFields[i]));
        row->countLabel()->setText(std::to_string(count));
        labelBgWithLabel(*row->countLabel());
    }
}

void WDMessageListViewController_ipad::labelBgWithLabel(pf::Label& label) {
    if (label.text().empty()) return;
    label.setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    label.setClipsToBounds(true);
    if (label.text() == "0") {
        label.setHidden(true);
        return;
    }
    // A count back above zero shows its badge again.
    label.setHidden(false);
    if (pf::utf16Length(label.text()) >= 4) label.setText("...");
    const size_t chars = pf::utf16Length(label.text());
    const pf::Rect f = label.frame();
    double width = label.sizeThatFits(f.size).width + 6.0 * static_cast<double>(chars);
    if (chars == 1) width = f.height();
    label.setFrame({kBadgeRight - width, f.y(), width, f.height()});
    label.layer().setCornerRadius(f.height() / 2);
}

// MARK: Table

int WDMessageListViewController_ipad::tableViewNumberOfRowsInSection(pf::TableView&, int) { return kRows; }

std::shared_ptr<pf::TableViewCell>
WDMessageListViewController_ipad::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const int row = indexPath.row >= 0 && indexPath.row < kRows ? indexPath.row : 0;
    return m_cells[static_cast<size_t>(row)];
}

void WDMessageListViewController_ipad::tableViewDidSelectRowAtIndexPath(pf::TableView&,
                                                                        const pf::IndexPath& indexPath) {
    openRow(indexPath.row);
}

void WDMessageListViewController_ipad::openRow(int row) {
    std::shared_ptr<pf::ViewController> target;
    switch (row) {
    case 0: target = QBCommentListViewController_ipad::initWithNibName("QBCommentListViewController_ipad"); break;
    case 1: target = ZanListViewController::create(); break;
    case 2: target = SiXinViewController::create(); break;
    case 3: target = QBNotificationViewController_iPad::initWithNibName("QBNotificationViewController_iPad"); break;
    default: break;
    }
    if (!target) return;
    if (auto nav = navigationController()) nav->pushViewController(target, true);
}
