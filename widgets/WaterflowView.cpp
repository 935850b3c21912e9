/*
 * Lays out a waterfall grid in two stages. resetView places every row up front into Column rows
 * and tops and into m_placement; layoutSubviews then runs layoutColumn per column, which asks the
 * data source for cells coming into view and recycles those leaving it into m_reusableViews, from
 * which dequeue hands them back. Heights and margins are asked of the delegate each time a
 * rectangle is computed, never stored. Taps are matched against the cells on screen and reported
 * by row.
 */
#include "widgets/WaterflowView.h"

#include <algorithm>
#include <cmath>

namespace {

// Whole points, as the grid measures: values are cut, not rounded.
int whole(double v) { return static_cast<int>(v); }

// Both edges are inclusive: with offset 100 and height 500, a cell from 600 to 650 counts, one
// ending at 99.9 (cut to 99) does not.
bool partlyVisible(const pf::Rect& rect, int offset, int height) {
    return whole(rect.y()) <= offset + height && whole(rect.maxY()) >= offset;
}

} // namespace

WaterflowView::WaterflowView(Token token, const pf::Rect& frame) : pf::ScrollView(token, frame) {
    setAlwaysBounceVertical(true);
}

std::shared_ptr<WaterflowView> WaterflowView::initWithFrame(const pf::Rect& frame) {
    auto grid = std::make_shared<WaterflowView>(Token{}, frame);
    grid->m_tapGestureRecognizer = pf::TapGestureRecognizer::create();
    grid->m_tapGestureRecognizer->addTarget(grid, &WaterflowView::tapped);
    grid->addGestureRecognizer(grid->m_tapGestureRecognizer);
    return grid;
}

void WaterflowView::setDelegate(std::weak_ptr<WaterflowViewDelegate> delegate) {
    pf::ScrollView::setDelegate(std::move(delegate));
}

std::shared_ptr<WaterflowViewDelegate> WaterflowView::flowDelegate() const {
    // A scroll delegate that is not a WaterflowViewDelegate yields null, and every query falls
    // back to the defaults: margin 10, height 50, two columns.
    return std::dynamic_pointer_cast<WaterflowViewDelegate>(pf::ScrollView::delegate().lock());
}

double WaterflowView::margin(int type) {
    auto d = flowDelegate();
    return d ? d->flowViewMargin(*this, type) : 10;
}

double WaterflowView::heightFor(int row) {
    auto d = flowDelegate();
    return d ? d->flowViewHeightForCellAtIndexPath(*this, pf::IndexPath::forRow(row, 0)) : 50;
}

double WaterflowView::columnWidth() {
    // Width 320, margins left 10, gap 10, right 10, two columns: (320 − 10 − 10 − 10) / 2 = 145.
    const double columns = static_cast<double>(m_columns.size());
    return (bounds().width() - margin(WaterflowMarginLeft) - margin(WaterflowMarginColumnGap) * (columns - 1) -
            margin(WaterflowMarginRight)) /
           columns;
}

pf::Rect WaterflowView::rectFor(size_t column, int position) {
    const Column& c = m_columns[column];
    const double width = columnWidth();
    // Continuing the example, column 1 starts at 1 × (145 + 10) + 10 = 165.
    const double x =
        static_cast<double>(column) * (width + margin(WaterflowMarginColumnGap)) + margin(WaterflowMarginLeft);
    return {x, c.tops[static_cast<size_t>(position)], width, heightFor(c.rows[static_cast<size_t>(position)])};
}

std::string WaterflowView::reuseKey(const std::string& identifier) {
    // An empty identifier and the default constant share one pool.
    return identifier.empty() ? kWaterflowViewDefaultReusableIdentifier : identifier;
}

void WaterflowView::createColumns() {
    int count = 2;
    if (auto d = flowDelegate()) count = d->flowViewNumberOfColumns(*this);
    // A grid needs a column to put its cells in.
    m_columns.assign(static_cast<size_t>(std::max(count, 1)), Column{});
}

void WaterflowView::reloadData() {
    auto keep = sharedSelf<View>();
    // Must come before createColumns: only the old columns know which cells are on screen.
    recycleShownCells();
    createColumns();
    resetView();
}

void WaterflowView::setFrame(const pf::Rect& frame) {
    pf::ScrollView::setFrame(frame);
    resetView();
}

void WaterflowView::resetView() {
    auto keep = sharedSelf<View>();
    // A grid laid out before any reloadData gets its columns here.
    if (m_columns.empty()) createColumns();
    // Cells on screen go first, while their positions still mean something.
    recycleShownCells();

    int count = 0;
    if (auto ds = m_dataSource.lock()) count = std::max(ds->flowViewNumberOfCells(*this), 0);
    m_indexPaths.clear();
    m_indexPaths.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) m_indexPaths.push_back(pf::IndexPath::forRow(row, 0));
    m_rowsToInsert.clear();
    m_rowsToDelete.clear();

    // The shown maps were emptied above, so clearing the columns loses no cell.
    for (auto& c : m_columns) c = Column{};
    m_placement.assign(static_cast<size_t>(count), {0, 0});
    const double above = margin(WaterflowMarginCellTop);
    const double after = margin(WaterflowMarginCellBottom);
    // Two columns, margins 10, heights 100, 60, 80: row 0 goes to column 0 (top 10, height 110),
    // row 1 to column 1 (top 10, height 70), row 2 to column 1 again since 70 < 110 (top 80,
    // height 160).
    for (int row = 0; row < count; ++row) {
        size_t best = 0;
        double lowest = std::trunc(m_columns[0].height);
        for (size_t c = 1; c < m_columns.size(); ++c) {
            if (m_columns[c].height < lowest) {
                best = c;
                lowest = std::trunc(m_columns[c].height);
            }
        }
        Column& column = m_columns[best];
        // The column and position let cellAtIndexPath find a row without searching.
        m_placement[static_cast<size_t>(row)] = {static_cast<int>(best), static_cast<int>(column.rows.size())};
        column.rows.push_back(row);
        column.tops.push_back(std::trunc(lowest + above));
        // Heights add up unrounded; only tops are cut.
        column.height += heightFor(row) + after;
    }

    double tallest = 0;
    for (const auto& c : m_columns) tallest = std::max(tallest, c.height);
    // In the example: tallest 160 plus bottom margin 10 gives content height 170.
    setContentSize({bounds().width(), std::trunc(tallest) + margin(WaterflowMarginBottom)});
    // Cells are made again in layoutSubviews.
    setNeedsLayout();
}

void WaterflowView::forgetReusable(const WaterflowCell& cell) {
    auto it = m_reusableViews.find(reuseKey(cell.reuseIdentifier()));
    if (it == m_reusableViews.end()) return;
    auto& cells = it->second;
    // A cell handed out by the data source leaves the pool, so it cannot be dequeued while on
    // screen.
    cells.erase(std::remove_if(cells.begin(), cells.end(), [&](const auto& c) { return c.get() == &cell; }),
                cells.end());
}

void WaterflowView::recycle(const std::shared_ptr<WaterflowCell>& cell) {
    auto& cells = m_reusableViews[reuseKey(cell->reuseIdentifier())];
    // A cell is kept only if the pool is below 10 and lacks it; either way it leaves the grid.
    if (cells.size() < kMaxReusableCells &&
        std::none_of(cells.begin(), cells.end(), [&](const auto& c) { return c == cell; })) {
        cells.push_back(cell);
    }
    cell->removeFromSuperview();
}

void WaterflowView::recycleShownCells() {
    for (auto& c : m_columns) {
        auto shown = std::move(c.shown);
        // Clearing puts the moved-from map into a known empty state.
        c.shown.clear();
        for (auto& [position, cell] : shown) recycle(cell);
        // Both −1 tells layoutColumn to start again from position 0.
        c.top = -1;
        c.bottom = -1;
    }
}

std::shared_ptr<WaterflowCell> WaterflowView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier) {
    auto it = m_reusableViews.find(reuseKey(identifier));
    if (it == m_reusableViews.end() || it->second.empty()) return nullptr;
    // The most recently recycled cell comes out first.
    auto cell = it->second.back();
    it->second.pop_back();
    // Keeps a tapped cell's selection from reaching its next row.
    cell->setSelected(false);
    return cell;
}

size_t WaterflowView::reusableCellCount(const std::string& identifier) const {
    auto it = m_reusableViews.find(reuseKey(identifier));
    return it == m_reusableViews.end() ? 0 : it->second.size();
}

std::shared_ptr<WaterflowCell> WaterflowView::cellAtIndexPath(const pf::IndexPath& indexPath) const {
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(m_placement.size())) {
        return nullptr;
    }
    const auto [column, position] = m_placement[static_cast<size_t>(indexPath.row)];
    if (column >= static_cast<int>(m_columns.size())) return nullptr;
    const auto& shown = m_columns[static_cast<size_t>(column)].shown;
    // A placed row that is off screen gives null.
    auto it = shown.find(position);
    return it == shown.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<WaterflowCell>> WaterflowView::visibleCells() const {
    std::vector<std::shared_ptr<WaterflowCell>> cells;
    for (const auto& c : m_columns) {
        for (const auto& [position, cell] : c.shown) cells.push_back(cell);
    }
    return cells;
}

int WaterflowView::numberOfCellsInColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
    return static_cast<int>(m_columns[static_cast<size_t>(column)].rows.size());
}

void WaterflowView::beginUpdates() {
    m_rowsToInsert.clear();
    m_rowsToDelete.clear();
}

void WaterflowView::insertCellAtIndexPath(const pf::IndexPath& indexPath) { m_rowsToInsert.insert(indexPath); }

void WaterflowView::deleteCellAtIndexPath(const pf::IndexPath& indexPath) { m_rowsToDelete.insert(indexPath); }

void WaterflowView::moveCellAtIndexPath(const pf::IndexPath& indexPath, const pf::IndexPath& newIndexPath) {
    // A move is noted as a deletion at the old path and an insertion at the new one.
    m_rowsToDelete.insert(indexPath);
    m_rowsToInsert.insert(newIndexPath);
}

// resetView also clears the noted insertions and deletions.
void WaterflowView::endUpdates() { resetView(); }

void WaterflowView::show(Column& column, int position, const pf::Rect& rect) {
    auto ds = m_dataSource.lock();
    // With no data source no cell shows, though the scan positions still advance.
    if (!ds) return;
    auto cell =
        ds->flowViewCellAtIndexPath(*this, pf::IndexPath::forRow(column.rows[static_cast<size_t>(position)], 0));
    if (!cell) return;
    cell->setFrame(rect);
    addSubview(cell);
    column.shown[position] = cell;
    // Needed for cells the data source made or kept without dequeuing.
    forgetReusable(*cell);
}

void WaterflowView::layoutSubviews() {
    auto keep = sharedSelf<View>();
    pf::ScrollView::layoutSubviews();
    // Keeps the content width equal to the grid's width.
    if (contentSize().width != bounds().width()) setContentSize({bounds().width(), contentSize().height});
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].rows.empty()) layoutColumn(c);
    }
}

void WaterflowView::layoutColumn(size_t index) {
    Column& column = m_columns[index];
    const int offset = whole(contentOffset().y);
    const int height = whole(bounds().height());
    const int last = static_cast<int>(column.rows.size()) - 1;

    // After a reset, position 0 is shown whether or not it is visible; the sweep below recycles it
    // if it is not.
    if (column.top == -1 && column.bottom == -1) {
        show(column, 0, rectFor(index, 0));
        column.top = 0;
        column.bottom = 0;
    }
    // Frames are refreshed because widths and heights are asked again on every layout.
    for (int p = column.top; p <= column.bottom; ++p) {
        auto it = column.shown.find(p);
        if (it != column.shown.end()) it->second->setFrame(rectFor(index, p));
    }
    // Downwards, then upwards, as far as what shows reaches.
    while (column.bottom < last && whole(rectFor(index, column.bottom).maxY()) < offset + height) {
        ++column.bottom;
        const pf::Rect rect = rectFor(index, column.bottom);
        if (partlyVisible(rect, offset, height) && !column.shown.count(column.bottom))
            show(column, column.bottom, rect);
    }
    while (column.top > 0 && whole(rectFor(index, column.top).y()) > offset) {
        --column.top;
        const pf::Rect rect = rectFor(index, column.top);
        if (partlyVisible(rect, offset, height) && !column.shown.count(column.top)) show(column, column.top, rect);
    }
    // The sweep judges each cell by the frame it now has.
    for (auto it = column.shown.begin(); it != column.shown.end();) {
        if (partlyVisible(it->second->frame(), offset, height)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = column.shown.erase(it);
        recycle(cell);
    }
    // With nothing left on screen the scan positions stay, so the next layout goes on from there.
    if (!column.shown.empty()) {
        // The scan range shrinks to the positions still shown.
        column.top = column.shown.begin()->first;
        column.bottom = column.shown.rbegin()->first;
    }
}

void WaterflowView::tapped(pf::GestureRecognizer& recognizer) {
    if (recognizer.state() != pf::kGestureRecognized) return;
    auto keep = sharedSelf<View>();
    const pf::Point point = recognizer.locationInView(this);
    // The tap location is in content coordinates, as the cell frames are.
    for (const auto& column : m_columns) {
        for (const auto& [position, cell] : column.shown) {
            if (!cell->frame().contains(point)) continue;
            // The first hit wins; the cell stays selected until it is dequeued again.
            cell->setSelected(true);
            const int row = column.rows[static_cast<size_t>(position)];
            if (auto d = flowDelegate()) d->flowViewDidSelectCellAtIndexPath(*this, pf::IndexPath::forRow(row, 0));
            return;
        }
    }
}

bool WaterflowView::isRectEntirelyInOrAboveScrollView(const pf::Rect& rect, const pf::ScrollView& scrollView) {
    // Bottom no lower than the visible area's bottom edge.
    return whole(rect.maxY()) <= whole(scrollView.contentOffset().y) + whole(scrollView.bounds().height());
}

bool WaterflowView::isRectEntirelyInOrBelowScrollView(const pf::Rect& rect, const pf::ScrollView& scrollView) {
    // Top no higher than the visible area's top edge.
    return whole(rect.y()) >= whole(scrollView.contentOffset().y);
}

bool WaterflowView::isRectPartiallyInScrollView(const pf::Rect& rect, const pf::ScrollView& scrollView) {
    return partlyVisible(rect, whole(scrollView.contentOffset().y), whole(scrollView.bounds().height()));
}
