#pragma once
// What a waterfall grid asks and tells its delegate, besides the scroll reports it inherits.
// Every operation may be left out; the defaults are what the grid uses then.
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

class WaterflowView;

// The margins a grid asks for.
enum WaterflowMarginType {
    WaterflowMarginCellTop = 0, // above each cell
    WaterflowMarginLeft = 1,    // the left edge
    WaterflowMarginRight = 2,   // the right edge
    WaterflowMarginBottom = 3,  // below the tallest column: the end of the content
    WaterflowMarginColumnGap = 4,
    WaterflowMarginCellBottom = 5, // after each cell
};

class WaterflowViewDelegate : public pf::ScrollViewDelegate {
public:
    // The user tapped a cell.
    virtual void flowViewDidSelectCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) {}
    // Asked by reloadData only. At least 1.
    virtual int flowViewNumberOfColumns(WaterflowView& flowView) { return 2; }
    virtual double flowViewMargin(WaterflowView& flowView, int marginType) { return 10; }
    // Asked again for every rectangle the grid works out: answer without lengthy work.
    virtual double flowViewHeightForCellAtIndexPath(WaterflowView& flowView, const pf::IndexPath& indexPath) {
        return 50;
    }
};
