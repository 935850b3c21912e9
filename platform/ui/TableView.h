#pragma once
// A table: a vertical scroll view of rows in sections, with optional section header and
// footer views and a header and footer view for the whole table.
//
// The table asks its data source for the sections and rows, and its delegate for every
// row's height, when it loads its data (reloadData, or its first layout). It keeps cells
// only for the rows in view: a row that leaves the view puts its cell into the reuse queue
// of the cell's identifier, and the data source takes cells back from there with
// dequeueReusableCellWithIdentifier when new rows come into view. Plain tables pin the
// header of the section at the top of the view.
//
// Row insertions and deletions take effect at once (the animation is recorded). When the
// data source's counts do not match the change, the table reloads its data instead of
// failing.
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pf {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// A recorded insertion or deletion of rows.
struct TableViewRowUpdate {
    enum class Kind { Insert, Delete };
    Kind kind = Kind::Insert;
    std::vector<IndexPath> indexPaths;
    TableViewRowAnimation animation = TableViewRowAnimation::None;
};

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;

    TableView(Token token, const Rect& frame, TableViewStyle style);
    ~TableView() override;
    static std::shared_ptr<TableView> create(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return m_style; }
    std::weak_ptr<TableViewDataSource> dataSource() const { return m_dataSource; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    // The delegate is also the scroll view's delegate.
    std::weak_ptr<TableViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h) { m_rowHeight = h; }
    // Heights of section headers and footers the delegate does not give: 0 in plain tables,
    // 10 in grouped ones.
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double h) { m_sectionHeaderHeight = h; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double h) { m_sectionFooterHeight = h; }
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) { m_separatorStyle = s; }
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& c) { m_separatorColor = c; }

    // Views above the first section and below the last, as high as their frames. Changing a
    // view's height takes effect when it is set again.
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Loads the data again: the visible cells go to the reuse queues, the selection is
    // cleared, and the rows in view are asked for again at once.
    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells waiting in the reuse queue of an identifier.
    size_t reusableCellCount(const std::string& identifier) const;

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    // The cell of a row in view; none for rows out of view or out of range.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    // In row order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // The row at a point of the content (the table's own coordinates), in view or not.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    // Content rectangles: a whole section with its header and footer, a row, a header, a footer.
    Rect rectForSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    // The section's header or footer view while the section is in view.
    std::shared_ptr<View> headerViewForSection(int section) const;
    std::shared_ptr<View> footerViewForSection(int section) const;

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    const std::vector<TableViewRowUpdate>& rowUpdates() const { return m_rowUpdates; }

    // Selection.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on) { m_allowsMultipleSelection = on; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool on) { m_allowsSelectionDuringEditing = on; }
    bool allowsMultipleSelectionDuringEditing() const { return m_allowsMultipleSelectionDuringEditing; }
    void setAllowsMultipleSelectionDuringEditing(bool on) { m_allowsMultipleSelectionDuringEditing = on; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // In code: no delegate reports.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Editing mode: cells show their editing controls; with multiple selection during
    // editing, taps check and uncheck rows.
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);

    // The user's touches, as the driver and the cells make them.
    // A tap on a row: selects it (and deselects others), or toggles it with multiple
    // selection, with the delegate's reports. A tap while a delete button shows only hides it.
    void userDidTapRowAtIndexPath(const IndexPath& indexPath);
    // A swipe across a row: shows its delete button when the data source lets the row be
    // edited and its editing style is delete. Answers whether it shows.
    bool userDidSwipeRowAtIndexPath(const IndexPath& indexPath);
    // A tap on a row's editing control in editing mode: delete shows the delete button,
    // insert commits at once.
    void userDidTapEditingControlAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> deleteConfirmationIndexPath() const { return m_deleteConfirmation; }
    std::string deleteConfirmationTitle() const;
    // The delete button: the data source commits the delete.
    void userDidTapDeleteConfirmation();

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    std::string dumpAttributes() const override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops; // one per row, then the end of the last row
        double footerHeight = 0;
        int rows() const { return static_cast<int>(rowTops.size()) - 1; }
        double rowsEnd() const { return rowTops.back(); }
        double bottom() const { return rowsEnd() + footerHeight; }
    };

    bool validIndexPath(const IndexPath& ip) const;
    void ensureLoaded() const;
    void loadGeometry();
    void layoutCells();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void clearVisible();
    void remapRows(const std::function<std::optional<IndexPath>(const IndexPath&)>& map);
    bool countsMatch(const std::vector<int>& expected);
    void hideDeleteConfirmation();
    std::shared_ptr<TableViewDataSource> liveDataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<TableViewDelegate> liveDelegate() const { return m_delegate.lock(); }

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight = kDefaultRowHeight;
    double m_sectionHeaderHeight = 0;
    double m_sectionFooterHeight = 0;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color m_separatorColor = Color::rgb(200, 199, 204);
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;

    mutable bool m_loaded = false;
    bool m_inLayout = false;
    std::vector<Section> m_sections;
    double m_contentHeight = 0;

    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<int, std::shared_ptr<View>> m_headerViews;
    std::map<int, std::shared_ptr<View>> m_footerViews;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reuseQueues;
    std::set<IndexPath> m_selected;
    std::optional<IndexPath> m_deleteConfirmation;
    std::vector<TableViewRowUpdate> m_rowUpdates;

    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsSelectionDuringEditing = false;
    bool m_allowsMultipleSelectionDuringEditing = false;
    bool m_editing = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

} // namespace pf
