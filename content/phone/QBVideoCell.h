#pragma once
// A video card of the video grid: a white card with the video's picture under a play mark,
// and a video icon with the title below it. The card is refilled whenever the grid hands it
// out, so after a refresh it shows the video now at its position.
#include "data/QBVideo.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowCell.h"

#include <memory>
#include <string>

class QBVideoCell : public WaterflowCell {
public:
    static constexpr const char* kPlayPicture = "news_play.png";
    static constexpr const char* kVideoIconPicture = "video_video.png";
    static constexpr const char* kThemeRowPicture = "iphone_shipin_bofang";

    QBVideoCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {}
    // A card `width` wide (the screen's width) for the video.
    static std::shared_ptr<QBVideoCell> initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                const QBVideo& video, double width);

    // A cell holding one row per theme dictionary ("sptitle") instead of a video card; its
    // row buttons carry the theme's index as tag and send nothing. The home heads its grid
    // with its own theme block instead.
    static std::shared_ptr<QBVideoCell> initwithSpaArray(const pf::Value& themes, double width);

    // 274 × height / width in integers; 0 for a zero width.
    static int pictureHeightFor(const QBVideo& video);

    // Shows the video; the picture view is kept when its address and guid are the same.
    void setVideo(const QBVideo& video);

    const std::shared_ptr<QBWebViewWithImage>& videoImageView() const { return m_videoImageView; }
    const std::shared_ptr<pf::View>& cardView() const { return m_cardView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }

private:
    double m_width = 0;
    std::shared_ptr<pf::View> m_cardView;
    std::shared_ptr<QBWebViewWithImage> m_videoImageView;
    std::shared_ptr<pf::ImageView> m_videoIcon;
    std::shared_ptr<pf::Label> m_titleLabel;
};
