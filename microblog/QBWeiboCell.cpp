/*
 * Holds one timeline card in a clear waterfall cell and keeps its avatar view. The static helpers
 * walk a grid's visible cells and start downloads: avatars through the kept view, pictures through
 * the direct subviews of the card tagged cardTag.
 */
#include "microblog/QBWeiboCell.h"

#include "platform/ui/Color.h"

QBWeiboCell::QBWeiboCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {
    setBackgroundColor(pf::Color::clear());
}

QBWeiboCell::~QBWeiboCell() {
    // The avatar's delegate is cleared when the cell goes away, so the avatar keeps no delegate of
    // the released cell.
    if (m_headerImageView) m_headerImageView->setDelegate({});
}

std::shared_ptr<QBWeiboCell> QBWeiboCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    return std::make_shared<QBWeiboCell>(Token{}, reuseIdentifier);
}

void QBWeiboCell::startVisibleAvatars(const WaterflowView& grid) {
    // Cells that are not QBWeiboCell, or that have no avatar, are skipped.
    for (const auto& cell : grid.visibleCells())
        if (auto card = std::dynamic_pointer_cast<QBWeiboCell>(cell); card && card->headerImageView())
            card->headerImageView()->startRequestImage();
}

void QBWeiboCell::startVisiblePictures(const WaterflowView& grid, int cardTag) {
    for (const auto& cell : grid.visibleCells()) {
        auto card = cell->viewWithTag(cardTag);
        if (!card) continue;
        // Only the card's direct subviews are searched; the timeline's avatar is one of them, so
        // it is started here as well.
        for (const auto& sub : card->subviews())
            if (auto picture = std::dynamic_pointer_cast<QBWebViewWithImage>(sub)) picture->startRequestImage();
    }
}
