/*
 * Stores statuses and their measured heights in two parallel vectors and serves both to the table
 * it owns as delegate and data source. Cells are made only for shown rows and filled by the
 * subclass. Their pictures start loading as each cell is handed out. Taps come back by cell
 * identifier and are turned into a row by searching the visible cells, so only cells on screen can
 * be resolved.
 */
#include "microblog/WeiboRowsScreen.h"

#include "platform/ui/TableViewCell.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBWebViewWithImage.h"

#include <nlohmann/json.hpp>

WeiboRowsScreen::~WeiboRowsScreen() {
    // The table holds this screen as its delegate and data source. Clearing both keeps it from
    // calling back into a screen being destroyed.
    if (m_table) {
        m_table->setDelegate({});
        m_table->setDataSource({});
    }
}

void WeiboRowsScreen::addTable(pf::View& host, const pf::Rect& frame, const std::string& name) {
    // The table, the refresh header and the cells take this screen as a shared pointer.
    auto self = sharedSelf<WeiboRowsScreen>();
    m_table = pf::TableView::create(frame);
    m_table->setName(name);
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // The 65-point top inset, scrolled into view by the offset, shows the refresh header in its
    // loading state as soon as the table appears.
    m_table->setContentInset({kHeaderInset, 0, 0, 0});
    m_table->setContentOffset({0, -kHeaderInset});
    host.addSubview(m_table);

    // The header is one table height tall and sits just above the first row, out of sight until
    // pulled.
    addRefreshHeader(m_table, std::static_pointer_cast<NIVRefreshTableDelegate>(self),
                     NIVRefreshTableHeaderView::initWithFrame({0, -frame.height(), frame.width(), frame.height()}));
    m_refreshHeader->setState(NIVRefreshTableHeaderView::kLoading);
    m_refreshHeader->refreshLastUpdatedDate();
}

// Both vectors are emptied together so that there is always one height per status.
void WeiboRowsScreen::clearRows() {
    m_dataArray.clear();
    m_weiboCellHeightArray.clear();
}

// Measured from the texts; the table builds cells only for the rows it shows.
void WeiboRowsScreen::appendRow(const pf::Value& status) {
    m_dataArray.push_back(status);
    // The status is pushed first because cellContent reads it by row. After the third push, the
    // size is 3 and the row is 2.
    const int row = static_cast<int>(m_dataArray.size()) - 1;
    m_weiboCellHeightArray.push_back(WeiboCell::heightFor(cellLayout(), cellContent(row, true)));
}

// MARK: Table

int WeiboRowsScreen::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    // Rows are counted by heights. appendRow and clearRows keep this count equal to the number of
    // statuses.
    return static_cast<int>(m_weiboCellHeightArray.size());
}

double WeiboRowsScreen::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    // A row outside the measured range gets height 0.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_weiboCellHeightArray.size()) return 0;
    return m_weiboCellHeightArray[static_cast<size_t>(indexPath.row)];
}

std::shared_ptr<pf::TableViewCell> WeiboRowsScreen::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                   const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<WeiboCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // Only a new cell is given this screen as its delegate; a reused cell already has it.
    if (!cell) {
        cell = WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, kCellIdentifier);
        cell->setDelegate(std::static_pointer_cast<WeiboCellDelegate>(sharedSelf<WeiboRowsScreen>()));
    }
    // A row without a status gets the cell back unfilled.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_dataArray.size()) return cell;
    reloadCellDataWithCell(*cell, indexPath.row, true);
    // Each picture view the cell has starts its request once the cell is filled.
    for (const auto& picture : {cell->headerImageView(), cell->infoImageView(), cell->rePostInfoImageView()})
        if (picture) picture->startRequestImage();
    return cell;
}

void WeiboRowsScreen::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    openRow(indexPath.row);
}

void WeiboRowsScreen::requestCellHeaderImage() {
    // Only cells on screen are asked to start their avatars; without a table nothing happens.
    if (m_table) WeiboCell::startVisibleAvatars(*m_table);
}

void WeiboRowsScreen::requestCellInfoImage() {
    if (m_table) WeiboCell::startVisiblePictures(*m_table);
}

// MARK: Rows

std::shared_ptr<WeiboCell> WeiboRowsScreen::visibleCell(const std::string& identifier) const {
    if (!m_table) return nullptr;
    // Linear search of the visible cells, matching by each cell's own identifier.
    for (const auto& c : m_table->visibleCells())
        if (auto cell = std::dynamic_pointer_cast<WeiboCell>(c); cell && cell->cellIdentifier() == identifier)
            return cell;
    return nullptr;
}

int WeiboRowsScreen::getIndex(const std::string& identifier) const {
    auto cell = visibleCell(identifier);
    if (!cell) return -1;
    // A cell the table can no longer place gives -1, like a cell that is not found.
    const auto path = m_table->indexPathForCell(cell.get());
    return path ? path->row : -1;
}

void WeiboRowsScreen::weiboCellRClabelDidSelectWithReuseIdentifier(const std::string& identifier) {
    const int row = getIndex(identifier);
    if (row >= 0) openRow(row);
}

void WeiboRowsScreen::weiboCellRClabelDidSelectLinkWithURL(const std::string& url) { followLink(url); }

void WeiboRowsScreen::weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& identifier) {
    const int row = getIndex(identifier);
    // The row is checked against the statuses because visible rows can outlast a cleared list.
    if (row < 0 || static_cast<size_t>(row) >= m_dataArray.size()) return;
    const pf::Value& status = m_dataArray[static_cast<size_t>(row)];
    auto cell = visibleCell(identifier);
    std::string large = pf::textAt(status, "original_pic");
    std::shared_ptr<QBWebViewWithImage> picture;
    // The status's own picture comes first, then the reposted one. If neither has one, openPicture
    // gets a null view and an empty url.
    if (!large.empty()) picture = cell->infoImageView();
    else if (large = pf::textAt(pf::member(status, "retweeted_status"), "original_pic"); !large.empty())
        picture = cell->rePostInfoImageView();
    openPicture(picture, large);
}
