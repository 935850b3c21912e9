#include "messages/MessagePagedList.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "messages/MessageListPaging.h"
#include "messages/MessageTableViewCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/TableRows.h"

#include <utility>

MessagePagedList::~MessagePagedList() {
    if (m_table) {
        m_table->setDataSource({});
        m_table->setDelegate({});
    }
}

void MessagePagedList::narrowBar(QBNavgationbar& bar, double width) {
    const pf::Rect barFrame = bar.frame();
    bar.setFrame({barFrame.x(), barFrame.y(), width, barFrame.height()});
}

void MessagePagedList::addPadTitle(QBNavgationbar& bar, const std::string& text) {
    const auto& title = bar.titleLabel();
    if (!title) return;
    title->setHidden(true);
    auto label = pf::Label::create({100, title->frame().y(), 300, title->frame().height()});
    label->setName("padTitleLabel");
    label->setFont(title->font());
    label->setTextColor(title->textColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setText(text);
    bar.addSubview(label);
}

double MessagePagedList::listHeight() {
    return pf::isPad() ? 708 : pf::Environment::current().device().screenHeight - 60;
}

pf::Rect MessagePagedList::paneUnderBar(QBNavgationbar& bar, double width, const std::string& padTitle) {
    narrowBar(bar, width);
    if (pf::isPad()) addPadTitle(bar, padTitle);
    return {0, bar.frame().height(), width, listHeight()};
}

void MessagePagedList::toast(pf::View& root, int type, const std::string& text, double width, double top) {
    const double foot = pf::isPad() ? 725 : pf::Environment::current().device().screenHeight - 43;
    const pf::Rect frame = type == 0 ? pf::Rect{0, top, width, 46} : pf::Rect{0, foot, width, 40};
    auto alert = CustomAlertView::initWithFrame(frame, type, text);
    root.addSubview(alert);
    alert->show();
}

std::shared_ptr<pf::View> MessagePagedList::sectionStrip(double width) {
    auto strip = pf::View::create({0, 0, width, 2});
    strip->setBackgroundColor(QBUtil::colorWithRed(194, 194, 194));
    return strip;
}

std::shared_ptr<MessageTableViewCell> MessagePagedList::commentCell(pf::TableView& tableView, const char* identifier,
                                                                    double width, double height, int row) {
    auto cell =
        std::dynamic_pointer_cast<MessageTableViewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = MessageTableViewCell::loadFromLayout(identifier, width);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    }
    // The row's white card follows the row's own height.
    cell->bgView()->setFrame({0, 0, width, height});
    cell->userView()->setFrame({0, 0, width, height - 5});
    cell->HuifuBtn()->setTag(row);
    return cell;
}

void MessagePagedList::build(pf::View& root, const Look& look, const std::shared_ptr<MessageListPaging>& owner) {
    const double width = look.frame.width();
    m_sectionStrips = look.sectionStrips;
    m_owner = owner;
    m_table = pf::TableView::create(look.frame, look.style);
    m_table->setName(look.tableName);
    m_table->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    if (!look.showsScrollIndicator) m_table->setShowsVerticalScrollIndicator(false);
    if (look.rowHeight) m_table->setRowHeight(*look.rowHeight);
    m_table->setDataSource(owner);
    m_table->setDelegate(owner);
    root.addSubview(m_table);

    m_banner = pf::View::create({0, 0, width, 45});
    m_banner->setName(look.bannerName);
    m_banner->setBackgroundColor(pf::Color::clear());
    auto text = pf::Label::create({0, 15, width, 15});
    text->setText(look.bannerText);
    text->setTextColor(QBUtil::colorWithRed(136, 136, 136));
    text->setFont(pf::Font::systemFont(14));
    text->setTextAlignment(pf::TextAlignment::Center);
    m_banner->addSubview(text);
    m_banner->setHidden(true);
    m_table->addSubview(m_banner);
}

void MessagePagedList::request(const std::string& method, int pageSize, WDHttpTool::SuccessBlock answered,
                               WDHttpTool::FailedBlock failed) {
    // Two answers in flight would land on the wrong page or append one twice.
    if (m_requesting) return;
    m_requesting = true;
    WDHttpTool::GetWithUrlString(QBServer::contentURL(method),
                                 QBParams{{"currentuserid", pf::text(WDUserManager::getUserID())},
                                          {"pkey", WDUserManager::getUserPkey().value_or("")},
                                          {"pagesize", pageSize},
                                          {"pageno", m_pageno}},
                                 std::move(answered), std::move(failed));
}

void MessagePagedList::showRows(size_t from, size_t count) {
    if (m_table) TableRows::show(*m_table, from, count);
}

bool MessagePagedList::draggedForNextPage(pf::ScrollView& scrollView) {
    if (&scrollView != m_table.get()) return false;
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() && !m_requesting) {
        ++m_pageno;
        m_ismoredata = true;
        return true;
    }
    return false;
}

bool MessagePagedList::pulled() {
    // A page on its way is applied first; page 1 follows it.
    if (m_requesting) {
        m_pullWaiting = true;
        return false;
    }
    m_ismoredata = false;
    m_pageno = 1;
    return true;
}

bool MessagePagedList::takeWaitingPull() {
    if (!m_pullWaiting) return false;
    m_pullWaiting = false;
    return true;
}
