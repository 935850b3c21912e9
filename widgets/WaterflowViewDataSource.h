#pragma once
// Where a waterfall grid's cells come from: the count, and a cell whenever one comes into view
// (dequeued by identifier or newly made).
#include "platform/ui/IndexPath.h"

#include <memory>

class WaterflowView;
class WaterflowCell;

class WaterflowViewDataSource {
public:
    virtual ~WaterflowViewDataSource() = default;
    virtual int flowViewNumberOfCells(WaterflowView& flowView) = 0;
    virtual std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                   const pf::IndexPath& indexPath) = 0;
};
