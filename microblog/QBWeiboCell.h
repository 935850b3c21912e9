#pragma once
// The waterfall cell that holds one status card of the timelines; the timeline builds the
// card and adds it. It keeps the card's avatar so the timeline can start its picture.
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowCell.h"
#include "widgets/WaterflowView.h"

#include <memory>
#include <string>

class QBWeiboCell : public WaterflowCell {
public:
    QBWeiboCell(Token token, std::string reuseIdentifier);
    ~QBWeiboCell() override;
    // A clear cell.
    static std::shared_ptr<QBWeiboCell> initWithReuseIdentifier(const std::string& reuseIdentifier);
    // Start the downloads of the grid's visible cards: their avatars; the pictures laid in
    // each card view (the subview tagged cardTag).
    static void startVisibleAvatars(const WaterflowView& grid);
    static void startVisiblePictures(const WaterflowView& grid, int cardTag);

    const std::shared_ptr<QBWebViewWithImage>& headerImageView() const { return m_headerImageView; }
    void setHeaderImageView(std::shared_ptr<QBWebViewWithImage> view) { m_headerImageView = std::move(view); }

private:
    std::shared_ptr<QBWebViewWithImage> m_headerImageView;
};
