#pragma once
// A vertically scrolling grid of equal-width columns in which each cell goes to the column
// that is lowest so far (a waterfall). Like a table it asks its data source for cells and its
// delegate for heights, margins and the column count; it keeps only the cells on screen and
// recycles the others by reuse identifier (at most 10 per identifier).
//
// Placement: each cell goes to the first column whose height is below the whole-number part
// of the lowest column height found so far, so ties go to the lowest column index. Its top
// is that whole number plus the top margin, cut to a whole number.
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/WaterflowCell.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WaterflowView : public pf::ScrollView {
public:
    static constexpr const char* kWaterflowViewDefaultReusableIdentifier = "kWaterflowViewDefaultReusableIdentifier";
    static constexpr size_t kMaxReusableCells = 10;

    WaterflowView(Token token, const pf::Rect& frame);
    // A grid with vertical bouncing, its tap recogniser and two columns.
    static std::shared_ptr<WaterflowView> initWithFrame(const pf::Rect& frame);

    std::weak_ptr<WaterflowViewDataSource> dataSource() const { return m_dataSource; }
    void setDataSource(std::weak_ptr<WaterflowViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    // The grid's delegate is the scroll view's one delegate, however it was set: the scroll
    // view's delegate when that is a WaterflowViewDelegate, else none.
    std::weak_ptr<WaterflowViewDelegate> delegate() const { return flowDelegate(); }
    void setDelegate(std::weak_ptr<WaterflowViewDelegate> delegate);

    int numberOfColumms() const { return static_cast<int>(m_columns.size()); }

    // Drops every cell and the layout, asks the column count again and lays out anew.
    void reloadData();
    // A recycled cell of the identifier (empty: the default one), deselected; null when none.
    std::shared_ptr<WaterflowCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier);
    // The on-screen cell of the index path, or null.
    std::shared_ptr<WaterflowCell> cellAtIndexPath(const pf::IndexPath& indexPath) const;
    std::vector<std::shared_ptr<WaterflowCell>> visibleCells() const;
    int numberOfCellsInColumn(int column) const;
    // All cell index paths: section 0, rows 0 to count − 1.
    const std::vector<pf::IndexPath>& indexPaths() const { return m_indexPaths; }
    size_t reusableCellCount(const std::string& identifier) const;

    // Between beginUpdates and endUpdates changes are only noted; endUpdates lays the whole
    // grid out again from the data source.
    void beginUpdates();
    void insertCellAtIndexPath(const pf::IndexPath& indexPath);
    void deleteCellAtIndexPath(const pf::IndexPath& indexPath);
    void moveCellAtIndexPath(const pf::IndexPath& indexPath, const pf::IndexPath& newIndexPath);
    void endUpdates();
    const std::set<pf::IndexPath>& rowsToInsert() const { return m_rowsToInsert; }
    const std::set<pf::IndexPath>& rowsToDelete() const { return m_rowsToDelete; }

    // Lays the whole grid out again.
    void setFrame(const pf::Rect& frame) override;
    void layoutSubviews() override;

    // Where a rectangle of the content lies against what the scroll view shows (whole points).
    static bool isRectEntirelyInOrAboveScrollView(const pf::Rect& rect, const pf::ScrollView& scrollView);
    static bool isRectEntirelyInOrBelowScrollView(const pf::Rect& rect, const pf::ScrollView& scrollView);
    static bool isRectPartiallyInScrollView(const pf::Rect& rect, const pf::ScrollView& scrollView);

    const std::shared_ptr<pf::TapGestureRecognizer>& tapGestureRecognizer() const { return m_tapGestureRecognizer; }

private:
    struct Column {
        std::vector<int> rows;                               // the rows placed in the column, top to bottom
        std::vector<double> tops;                            // each one's top, whole points
        std::map<int, std::shared_ptr<WaterflowCell>> shown; // by position in the column
        int top = -1;                                        // positions of the first and last cell on screen
        int bottom = -1;
        double height = 0;
    };

    std::shared_ptr<WaterflowViewDelegate> flowDelegate() const;
    void createColumns();
    void resetView();
    void recycleShownCells();
    void recycle(const std::shared_ptr<WaterflowCell>& cell);
    void forgetReusable(const WaterflowCell& cell);
    void show(Column& column, int position, const pf::Rect& rect);
    void layoutColumn(size_t index);
    pf::Rect rectFor(size_t column, int position);
    double margin(int type);
    double heightFor(int row);
    double columnWidth();
    void tapped(pf::GestureRecognizer& recognizer);
    static std::string reuseKey(const std::string& identifier);

    std::weak_ptr<WaterflowViewDataSource> m_dataSource;
    std::vector<Column> m_columns;
    std::vector<pf::IndexPath> m_indexPaths;
    std::vector<std::pair<int, int>> m_placement; // row → column, position
    std::map<std::string, std::vector<std::shared_ptr<WaterflowCell>>> m_reusableViews;
    std::set<pf::IndexPath> m_rowsToInsert;
    std::set<pf::IndexPath> m_rowsToDelete;
    std::shared_ptr<pf::TapGestureRecognizer> m_tapGestureRecognizer;
};
