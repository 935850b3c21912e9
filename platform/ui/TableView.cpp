/*
 * Turns a data source's section and row counts and a delegate's heights into cached vertical
 * geometry, then shows only the rows in view as cells. loadGeometry builds the section table
 * lazily through ensureLoaded and sets the content size. layoutCells, run from layoutSubviews,
 * moves cells of rows leaving the bounds to per-identifier reuse queues, asks the data source for
 * cells of rows coming in, and places section header and footer views. Selection, editing and the
 * single delete confirmation are kept by index path. Row inserts and deletes either remap the
 * visible cells or, when the data source's counts disagree, reload everything.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Non-finite and non-positive heights count as 0; e.g. NaN or -5 gives 0, so one bad value cannot
// break the running sum of tops.
double sane(double h) { return std::isfinite(h) && h > 0 ? h : 0; }

} // namespace

// Without an override, each row takes the table's rowHeight; the header and footer defaults below
// work the same way.
double TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

double TableViewDelegate::tableViewHeightForHeaderInSection(TableView& tableView, int) {
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::tableViewHeightForFooterInSection(TableView& tableView, int) {
    return tableView.sectionFooterHeight();
}

TableView::TableView(Token token, const Rect& frame, TableViewStyle style) : ScrollView(token, frame), m_style(style) {
    // Grouped tables start with 10-point section headers and footers.
    if (style == TableViewStyle::Grouped) {
        m_sectionHeaderHeight = 10;
        m_sectionFooterHeight = 10;
    }
    // Lists bounce vertically even when their rows do not fill them.
    setAlwaysBounceVertical(true);
    setBackgroundColor(Color::whiteColor());
}

TableView::~TableView() = default;

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    return std::make_shared<TableView>(Token{}, frame, style);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    // Cleared so the next layout or query rebuilds the geometry from the new source.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    m_delegate = delegate;
    // The same object also receives the scroll view's callbacks.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (m_tableHeaderView && m_tableHeaderView != view) m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView) addSubview(m_tableHeaderView);
    // Only a loaded table is laid out again at once, since the header's height moves every
    // section; an unloaded one picks the header up on its first load.
    if (m_loaded) {
        loadGeometry();
        setNeedsLayout();
        layoutIfNeeded();
    }
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (m_tableFooterView && m_tableFooterView != view) m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView) addSubview(m_tableFooterView);
    if (m_loaded) {
        loadGeometry();
        setNeedsLayout();
        layoutIfNeeded();
    }
}

// Lets const queries such as numberOfSections load the geometry on first use.
void TableView::ensureLoaded() const {
    // The table is never really const: loading its data lazily is what the platform does.
    if (!m_loaded) const_cast<TableView*>(this)->loadGeometry();
}

void TableView::loadGeometry() {
    // Holds the table alive while data source and delegate calls run.
    auto keep = sharedSelf<TableView>();
    // Set before the data source is asked, so a data source that queries the table during loading
    // does not start a second load.
    m_loaded = true;
    auto ds = liveDataSource();
    auto dg = liveDelegate();
    std::vector<Section> sections;
    const int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    // Rows begin below the table header view's height.
    double y = m_tableHeaderView ? sane(m_tableHeaderView->frame().height()) : 0;
    sections.reserve(static_cast<size_t>(count));
    // Example: a 44-point table header, then one section with a 10-point header, two 44-point rows
    // and a 10-point footer, gives section top 44, row tops 54 and 98 with end 142, and y 152
    // after the footer.
    for (int s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.headerHeight = sane(dg ? dg->tableViewHeightForHeaderInSection(*this, s) : m_sectionHeaderHeight);
        y += section.headerHeight;
        const int rows = ds ? std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)) : 0;
        // One extra entry per section marks where its last row ends.
        section.rowTops.reserve(static_cast<size_t>(rows) + 1);
        for (int r = 0; r < rows; ++r) {
            section.rowTops.push_back(y);
            y += sane(dg ? dg->tableViewHeightForRowAtIndexPath(*this, {s, r}) : m_rowHeight);
        }
        section.rowTops.push_back(y);
        section.footerHeight = sane(dg ? dg->tableViewHeightForFooterInSection(*this, s) : m_sectionFooterHeight);
        y += section.footerHeight;
        sections.push_back(std::move(section));
    }
    m_sections = std::move(sections);
    m_contentHeight = y + (m_tableFooterView ? sane(m_tableFooterView->frame().height()) : 0);
    // Content width follows the table's width, and setFrame keeps it in step.
    setContentSize({bounds().size.width, m_contentHeight});
}

bool TableView::validIndexPath(const IndexPath& ip) const {
    ensureLoaded();
    return ip.section >= 0 && ip.section < static_cast<int>(m_sections.size()) && ip.row >= 0 &&
           ip.row < m_sections[static_cast<size_t>(ip.section)].rows();
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without a reuse identifier is not queued; it is only taken out of the table.
    if (cell->reuseIdentifier().empty()) return;
    m_reuseQueues[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = m_reuseQueues.find(identifier);
    if (it == m_reuseQueues.end() || it->second.empty()) return nullptr;
    // Each queue is last in, first out.
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    // A reused cell comes back unselected, unhighlighted and without a delete confirmation before
    // its own prepareForReuse runs; null means the caller must make a cell.
    cell->setSelected(false);
    cell->setHighlighted(false);
    cell->setShowingDeleteConfirmation(false);
    cell->prepareForReuse();
    return cell;
}

size_t TableView::reusableCellCount(const std::string& identifier) const {
    auto it = m_reuseQueues.find(identifier);
    return it == m_reuseQueues.end() ? 0 : it->second.size();
}

void TableView::clearVisible() {
    auto visible = std::move(m_visible);
    // clear() puts the moved-from map in a known empty state.
    m_visible.clear();
    // Row cells go to the reuse queues; header and footer views are only removed and forgotten.
    for (auto& [ip, cell] : visible) enqueue(cell);
    for (auto& [s, v] : m_headerViews) {
        if (v) v->removeFromSuperview();
    }
    for (auto& [s, v] : m_footerViews) {
        if (v) v->removeFromSuperview();
    }
    m_headerViews.clear();
    m_footerViews.clear();
}

void TableView::reloadData() {
    auto keep = sharedSelf<TableView>();
    // Hidden first, while the confirming row's cell is still visible and can be reset.
    hideDeleteConfirmation();
    clearVisible();
    // The selection is dropped because its index paths may no longer exist.
    m_selected.clear();
    loadGeometry();
    setNeedsLayout();
    layoutIfNeeded();
}

int TableView::numberOfSections() const {
    ensureLoaded();
    return static_cast<int>(m_sections.size());
}

int TableView::numberOfRowsInSection(int section) const {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(m_sections.size())) return 0;
    return m_sections[static_cast<size_t>(section)].rows();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    // Only rows in view have cells; others answer null, and this does not load the geometry.
    auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    out.reserve(m_visible.size());
    // In index path order, as the map keeps them.
    for (const auto& [ip, cell] : m_visible) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    out.reserve(m_visible.size());
    for (const auto& [ip, cell] : m_visible) out.push_back(ip);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [ip, c] : m_visible) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    ensureLoaded();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        // Points on section headers or footers, outside any rows, or in empty sections give no
        // row.
        if (section.rows() == 0 || point.y < section.rowTops.front() || point.y >= section.rowsEnd()) continue;
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        // upper_bound finds the first row top past y, and the row before it holds the point; e.g.
        // tops 54, 98, 142 and y 100 give row 1.
        const int row = static_cast<int>(it - section.rowTops.begin()) - 1;
        if (row >= 0 && row < section.rows()) return IndexPath{static_cast<int>(s), row};
    }
    return std::nullopt;
}

Rect TableView::rectForSection(int section) const {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(m_sections.size())) return {};
    const Section& s = m_sections[static_cast<size_t>(section)];
    // Rects span the table's width from x 0, in content coordinates; a section out of range gives
    // an empty Rect.
    return {0, s.top, bounds().size.width, s.bottom() - s.top};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
    if (!validIndexPath(ip)) return {};
    const Section& s = m_sections[static_cast<size_t>(ip.section)];
    const auto r = static_cast<size_t>(ip.row);
    return {0, s.rowTops[r], bounds().size.width, s.rowTops[r + 1] - s.rowTops[r]};
}

Rect TableView::rectForHeaderInSection(int section) const {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(m_sections.size())) return {};
    const Section& s = m_sections[static_cast<size_t>(section)];
    return {0, s.top, bounds().size.width, s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(m_sections.size())) return {};
    const Section& s = m_sections[static_cast<size_t>(section)];
    return {0, s.rowsEnd(), bounds().size.width, s.footerHeight};
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = m_headerViews.find(section);
    return it == m_headerViews.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const {
    auto it = m_footerViews.find(section);
    return it == m_footerViews.end() ? nullptr : it->second;
}

void TableView::setFrame(const Rect& frame) {
    const double oldWidth = bounds().size.width;
    ScrollView::setFrame(frame);
    // Only the width enters the content size here; row heights do not depend on it, so the
    // geometry is not rebuilt.
    if (m_loaded && bounds().size.width != oldWidth) {
        setContentSize({bounds().size.width, m_contentHeight});
        setNeedsLayout();
    }
}

void TableView::layoutSubviews() {
    // A layout started from inside a layout pass, e.g. by a data source or delegate call, returns
    // at once.
    if (m_inLayout) return;
    auto keep = sharedSelf<TableView>();
    m_inLayout = true;
    ensureLoaded();
    layoutCells();
    m_inLayout = false;
}

void TableView::layoutCells() {
    // The bounds' y is taken as the top of the visible content and maxY as its bottom.
    const Rect visible = bounds();
    const double width = visible.width();
    const double top = visible.y();
    const double bottom = visible.maxY();

    if (m_tableHeaderView) m_tableHeaderView->setFrame({0, 0, width, m_tableHeaderView->frame().height()});
    if (m_tableFooterView) {
        // With no sections, the footer view sits right under the table header view.
        const double y = m_sections.empty() ? (m_tableHeaderView ? sane(m_tableHeaderView->frame().height()) : 0)
                                            : m_sections.back().bottom();
        m_tableFooterView->setFrame({0, y, width, m_tableFooterView->frame().height()});
    }

    // The rows and sections in view.
    std::vector<IndexPath> wanted;
    std::vector<int> sectionsInView;
    if (visible.height() > 0) {
        for (size_t s = 0; s < m_sections.size(); ++s) {
            const Section& section = m_sections[s];
            // Sections come in ascending order, so the first one starting at or past the bottom
            // ends the search.
            if (section.top >= bottom) break;
            // A section ending above the top is skipped, except a zero-height one lying exactly on
            // the top edge.
            if (section.bottom() <= top && !(section.bottom() == section.top && section.top >= top)) continue;
            sectionsInView.push_back(static_cast<int>(s));
            const auto& tops = section.rowTops;
            auto it = std::upper_bound(tops.begin(), tops.end() - 1, top);
            // The search leaves out the end marker; e.g. tops 54, 98, 142 with top 100 give row 1,
            // and a top of 30, above the rows, gives row 0.
            int row = std::max(0, static_cast<int>(it - tops.begin()) - 1);
            for (; row < section.rows(); ++row) {
                const double rowTop = tops[static_cast<size_t>(row)];
                const double rowEnd = tops[static_cast<size_t>(row) + 1];
                if (rowTop >= bottom) break;
                // A zero-height row counts when it lies at or below the top.
                if (rowEnd > top || (rowEnd == rowTop && rowTop >= top)) wanted.push_back({static_cast<int>(s), row});
            }
        }
    }

    // Rows that left the view give their cells to the reuse queues first, so the rows
    // coming in can take them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // wanted is built section by section and row by row, which is the sorted order
        // binary_search needs.
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
        } else {
            auto cell = it->second;
            // The delete confirmation goes with its row when that row leaves the view.
            if (m_deleteConfirmation && *m_deleteConfirmation == it->first) {
                cell->setShowingDeleteConfirmation(false);
                m_deleteConfirmation.reset();
            }
            it = m_visible.erase(it);
            enqueue(cell);
        }
    }

    for (const IndexPath& ip : wanted) {
        const Rect rowRect = rectForRowAtIndexPath(ip);
        auto found = m_visible.find(ip);
        if (found != m_visible.end()) {
            // Kept cells only get their frames refreshed, which also follows width changes.
            found->second->setFrame(rowRect);
            continue;
        }
        std::shared_ptr<TableViewCell> cell;
        if (auto ds = liveDataSource()) cell = ds->tableViewCellForRowAtIndexPath(*this, ip);
        // A data source may hand out a cell that is already showing another row; that row
        // keeps it and this one shows empty.
        if (cell) {
            for (const auto& [other, shown] : m_visible) {
                if (shown == cell) {
                    cell.reset();
                    break;
                }
            }
        }
        // Also used when there is no data source or it returns null.
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, {});
        cell->setFrame(rowRect);
        // The cell takes the table's selection and editing state, whatever it carried from its
        // last row.
        cell->setSelected(m_selected.contains(ip));
        cell->setEditing(m_editing);
        // Cells lie below the table's other subviews, in row order.
        auto next = m_visible.upper_bound(ip);
        if (next != m_visible.end()) {
            insertSubviewBelow(cell, next->second.get());
        } else if (!m_visible.empty()) {
            insertSubviewAbove(cell, m_visible.rbegin()->second.get());
        } else {
            insertSubview(cell, 0);
        }
        m_visible[ip] = cell;
        cell->layoutIfNeeded();
        // Told after the cell is framed and laid out.
        if (auto dg = liveDelegate()) dg->tableViewWillDisplayCell(*this, *cell, ip);
    }

    // Section headers and footers of the sections in view; a plain table pins the header
    // of the section at the top of the view until the section's end pushes it away.
    auto placeSupplementary = [&](std::map<int, std::shared_ptr<View>>& views, bool header) {
        std::map<int, Rect> shown;
        for (int s : sectionsInView) {
            const Section& section = m_sections[static_cast<size_t>(s)];
            const double height = header ? section.headerHeight : section.footerHeight;
            // A zero or negative height shows no view and asks the delegate for none.
            if (height <= 0) continue;
            double y = header ? section.top : section.rowsEnd();
            if (header && m_style == TableViewStyle::Plain) {
                const double pinned = top + contentInset().top;
                // Example: a section from 0 to 500 with a 22-point header and no inset gives y 300
                // for a view top of 300, and 478 for a top of 490, where the section's end pushes
                // the header up.
                y = std::max(section.top, std::min(pinned, section.bottom() - height));
            }
            if (y < bottom && y + height > top) shown.emplace(s, Rect{0, y, width, height});
        }
        for (auto it = views.begin(); it != views.end();) {
            if (shown.contains(it->first)) {
                ++it;
                continue;
            }
            // Views whose sections leave are removed and forgotten, so a returning section asks
            // the delegate again.
            if (it->second) it->second->removeFromSuperview();
            it = views.erase(it);
        }
        for (const auto& [s, rect] : shown) {
            auto it = views.find(s);
            if (it == views.end()) {
                std::shared_ptr<View> view;
                if (auto dg = liveDelegate()) {
                    view = header ? dg->tableViewViewForHeaderInSection(*this, s)
                                  : dg->tableViewViewForFooterInSection(*this, s);
                }
                if (view) addSubview(view);
                // A null answer is stored too, so the delegate is asked once while the section
                // stays in view.
                it = views.emplace(s, view).first;
            }
            // New and kept views alike are reframed on every pass, which is what moves a pinned
            // header.
            if (it->second) it->second->setFrame(rect);
        }
    };
    placeSupplementary(m_headerViews, true);
    placeSupplementary(m_footerViews, false);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    if (!validIndexPath(indexPath)) return;
    const Rect row = rectForRowAtIndexPath(indexPath);
    const double height = bounds().size.height;
    const EdgeInsets inset = contentInset();
    const double offset = contentOffset().y;
    if (position == TableViewScrollPosition::None) {
        // With no position given, the table scrolls as little as needed: to the top if the row is
        // above the inset area, to the bottom if below, and not at all if it is fully visible.
        if (row.y() < offset + inset.top) position = TableViewScrollPosition::Top;
        else if (row.maxY() > offset + height - inset.bottom) position = TableViewScrollPosition::Bottom;
        else return;
    }
    double y = offset;
    switch (position) {
    case TableViewScrollPosition::Top: y = row.y() - inset.top; break;
    case TableViewScrollPosition::Middle: y = row.midY() - (inset.top + height - inset.bottom) / 2; break;
    // Example: height 400, no insets, offset 0 and a row from 500 to 544: Bottom gives y 144, so
    // the row's end meets the view's end.
    case TableViewScrollPosition::Bottom: y = row.maxY() - height + inset.bottom; break;
    case TableViewScrollPosition::None: break;
    }
    // clampedOffset keeps the offset in the scrollable range, so rows near the ends may stop short
    // of the position asked for.
    setContentOffset(clampedOffset({contentOffset().x, y}), animated);
}

bool TableView::countsMatch(const std::vector<int>& expected) {
    auto ds = liveDataSource();
    // Without a data source, only an expectation of no sections matches.
    if (!ds) return expected.empty();
    const int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
    if (sections != static_cast<int>(expected.size())) return false;
    for (int s = 0; s < sections; ++s) {
        // Negative counts clamp to 0, as in loadGeometry.
        if (std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)) != expected[static_cast<size_t>(s)]) return false;
    }
    return true;
}

void TableView::remapRows(const std::function<std::optional<IndexPath>(const IndexPath&)>& map) {
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible;
    std::vector<std::shared_ptr<TableViewCell>> gone;
    for (auto& [ip, cell] : m_visible) {
        // Visible cells and selections follow their rows to new index paths; rows mapped to
        // nothing give their cells to the reuse queues.
        if (auto to = map(ip)) visible[*to] = cell;
        else gone.push_back(cell);
    }
    m_visible = std::move(visible);
    for (auto& cell : gone) enqueue(cell);
    std::set<IndexPath> selected;
    for (const auto& ip : m_selected) {
        if (auto to = map(ip)) selected.insert(*to);
    }
    m_selected = std::move(selected);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    auto keep = sharedSelf<TableView>();
    ensureLoaded();
    // Recorded before validation, so calls that end in a full reload are recorded too.
    m_rowUpdates.push_back({TableViewRowUpdate::Kind::Delete, indexPaths, animation});
    std::set<IndexPath> deleted;
    bool valid = true;
    for (const auto& ip : indexPaths) {
        // Duplicates collapse in the set; any invalid path turns the call into a full reload.
        if (validIndexPath(ip)) deleted.insert(ip);
        else valid = false;
    }
    std::vector<int> expected;
    for (const auto& s : m_sections) expected.push_back(s.rows());
    for (const auto& ip : deleted) --expected[static_cast<size_t>(ip.section)];
    // The data source must already answer the reduced counts; any mismatch is handled by
    // reloadData instead of a remap.
    if (!valid || !countsMatch(expected)) {
        reloadData();
        return;
    }
    // The confirmation's index path would be stale after the remap.
    hideDeleteConfirmation();
    remapRows([&](const IndexPath& ip) -> std::optional<IndexPath> {
        if (deleted.contains(ip)) return std::nullopt;
        auto first = deleted.lower_bound({ip.section, 0});
        auto last = deleted.lower_bound(ip);
        // A row moves up by the deleted rows before it in its section; deleting rows 1 and 3 maps
        // row 2 to 1 and row 4 to 2.
        return IndexPath{ip.section, ip.row - static_cast<int>(std::distance(first, last))};
    });
    loadGeometry();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    auto keep = sharedSelf<TableView>();
    ensureLoaded();
    m_rowUpdates.push_back({TableViewRowUpdate::Kind::Insert, indexPaths, animation});
    std::vector<int> expected;
    for (const auto& s : m_sections) expected.push_back(s.rows());
    std::set<IndexPath> inserted(indexPaths.begin(), indexPaths.end());
    // A duplicate index path makes the sizes differ and the call invalid.
    bool valid = inserted.size() == indexPaths.size();
    for (const auto& ip : inserted) {
        if (ip.section < 0 || ip.section >= static_cast<int>(expected.size())) {
            valid = false;
            break;
        }
        ++expected[static_cast<size_t>(ip.section)];
    }
    for (const auto& ip : inserted) {
        if (!valid) break;
        // Rows are checked against the new counts; a section of 3 rows with 2 inserts accepts rows
        // 0 to 4.
        if (ip.row < 0 || ip.row >= expected[static_cast<size_t>(ip.section)]) valid = false;
    }
    if (!valid || !countsMatch(expected)) {
        reloadData();
        return;
    }
    hideDeleteConfirmation();
    remapRows([&](const IndexPath& ip) -> std::optional<IndexPath> {
        int row = ip.row;
        for (auto it = inserted.lower_bound({ip.section, 0}); it != inserted.end() && it->section == ip.section; ++it) {
            // Inserted rows are taken in ascending order, and each at or above the current
            // position pushes it down; inserting at 0 and 2 into rows 0, 1, 2 maps them to 1, 3,
            // 4.
            if (it->row <= row) ++row;
        }
        return IndexPath{ip.section, row};
    });
    // Cells for the inserted rows come from the data source in the layout that follows.
    loadGeometry();
    setNeedsLayout();
    layoutIfNeeded();
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (m_selected.empty()) return std::nullopt;
    // With several rows selected, the first in index path order.
    return *m_selected.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {m_selected.begin(), m_selected.end()}; }

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
    if (!validIndexPath(indexPath)) return;
    // Selection in code informs no delegate; without multiple selection it first clears every
    // other selected row.
    const bool multiple = m_editing ? m_allowsMultipleSelectionDuringEditing : m_allowsMultipleSelection;
    if (!multiple) {
        for (const auto& ip : m_selected) {
            if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
        }
        m_selected.clear();
    }
    m_selected.insert(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    // No validity check and no delegate call; rows out of view just leave the set.
    m_selected.erase(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing == m_editing) return;
    m_editing = editing;
    // Entering or leaving editing drops the delete confirmation and the whole selection, without
    // delegate calls.
    hideDeleteConfirmation();
    for (const auto& ip : m_selected) {
        if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
    }
    m_selected.clear();
    for (auto& [ip, cell] : m_visible) cell->setEditing(editing, animated);
}

void TableView::hideDeleteConfirmation() {
    if (!m_deleteConfirmation) return;
    if (auto cell = cellForRowAtIndexPath(*m_deleteConfirmation)) cell->setShowingDeleteConfirmation(false);
    m_deleteConfirmation.reset();
}

void TableView::userDidTapRowAtIndexPath(const IndexPath& indexPath) {
    if (!validIndexPath(indexPath)) return;
    auto keep = sharedSelf<TableView>();
    // A tap while a delete confirmation shows only dismisses it.
    if (m_deleteConfirmation) {
        hideDeleteConfirmation();
        return;
    }
    const bool allowed =
        m_editing ? (m_allowsSelectionDuringEditing || m_allowsMultipleSelectionDuringEditing) : m_allowsSelection;
    if (!allowed) return;
    const bool multiple = m_editing ? m_allowsMultipleSelectionDuringEditing : m_allowsMultipleSelection;
    // With multiple selection, tapping a selected row deselects it and reports that.
    if (multiple && m_selected.contains(indexPath)) {
        deselectRowAtIndexPath(indexPath, false);
        if (auto dg = liveDelegate()) dg->tableViewDidDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    if (!multiple) {
        // Copied because deselecting changes m_selected while it is walked.
        const std::vector<IndexPath> previous(m_selected.begin(), m_selected.end());
        for (const auto& ip : previous) {
            if (ip == indexPath) continue;
            deselectRowAtIndexPath(ip, false);
            if (auto dg = liveDelegate()) dg->tableViewDidDeselectRowAtIndexPath(*this, ip);
        }
    }
    m_selected.insert(indexPath);
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, false);
    // A row tapped again with single selection stays selected and is reported as selected again.
    if (auto dg = liveDelegate()) dg->tableViewDidSelectRowAtIndexPath(*this, indexPath);
}

bool TableView::userDidSwipeRowAtIndexPath(const IndexPath& indexPath) {
    // Swipe-to-delete works only outside editing, for rows the data source lets edit and whose
    // style is Delete (the default without a delegate); the result tells whether the confirmation
    // appeared.
    if (m_editing || !validIndexPath(indexPath)) return false;
    auto keep = sharedSelf<TableView>();
    auto ds = liveDataSource();
    if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, indexPath)) return false;
    auto dg = liveDelegate();
    const auto style =
        dg ? dg->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return false;
    hideDeleteConfirmation();
    m_deleteConfirmation = indexPath;
    if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setShowingDeleteConfirmation(true);
    return true;
}

void TableView::userDidTapEditingControlAtIndexPath(const IndexPath& indexPath) {
    if (!m_editing || !validIndexPath(indexPath)) return;
    auto keep = sharedSelf<TableView>();
    auto ds = liveDataSource();
    if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, indexPath)) return;
    auto dg = liveDelegate();
    const auto style =
        dg ? dg->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : TableViewCellEditingStyle::Delete;
    // The Delete style asks for confirmation first, Insert is committed at once, and other styles
    // do nothing.
    if (style == TableViewCellEditingStyle::Delete) {
        hideDeleteConfirmation();
        m_deleteConfirmation = indexPath;
        if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setShowingDeleteConfirmation(true);
    } else if (style == TableViewCellEditingStyle::Insert) {
        ds->tableViewCommitEditingStyle(*this, style, indexPath);
    }
}

std::string TableView::deleteConfirmationTitle() const {
    if (!m_deleteConfirmation) return {};
    auto dg = liveDelegate();
    // "Delete" when there is no delegate; empty when no confirmation is pending.
    return dg ? dg->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(const_cast<TableView&>(*this),
                                                                               *m_deleteConfirmation)
              : "Delete";
}

void TableView::userDidTapDeleteConfirmation() {
    if (!m_deleteConfirmation) return;
    auto keep = sharedSelf<TableView>();
    // Copied before hideDeleteConfirmation clears it; the table removes no row itself, and rows
    // change only through the data source's response.
    const IndexPath ip = *m_deleteConfirmation;
    hideDeleteConfirmation();
    if (auto ds = liveDataSource()) ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
}

std::string TableView::dumpAttributes() const {
    std::string out = ScrollView::dumpAttributes();
    int rows = 0;
    // Counts come from the last loaded geometry; this does not load it.
    for (const auto& s : m_sections) rows += s.rows();
    out += " sections=" + std::to_string(m_sections.size()) + " rows=" + std::to_string(rows);
    if (m_editing) out += " editing";
    return out;
}

} // namespace pf
