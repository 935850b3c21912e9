#pragma once
// A card of the tablet grids, 292 × 265 in a 268-point row. The video card (video grid)
// shows a video's picture with a play mark, its title and its comment count with a comment
// button, and is filled again whenever the grid hands it out for another row. The search
// card shows any content item's picture and title under one button covering the card.
#include "data/QBContentItem.h"
#include "data/QBVideo.h"
#include "platform/Forward.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowCell.h"

#include <memory>
#include <string>

class QBVideoIPadCell : public WaterflowCell {
public:
    static constexpr double kCardWidth = 292;
    static constexpr double kCardHeight = 265;
    static constexpr double kRowHeight = 268;
    static constexpr const char* kPlayIconPicture = "ipad_video_playIcon";
    static constexpr const char* kCommentIconPicture = "ipad_comment_icon";

    QBVideoIPadCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {}
    static std::shared_ptr<QBVideoIPadCell> initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                    const QBVideo& video);
    static std::shared_ptr<QBVideoIPadCell> initWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                    const QBContentItem& item);

    // Shows another video on a video card: picture, title and comment count.
    void setVideo(const QBVideo& video);

    const std::shared_ptr<pf::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<pf::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<pf::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::ImageView>& commentIcon() const { return m_commentIcon; }
    const std::shared_ptr<QBWebViewWithImage>& pictureView() const { return m_pictureView; }
    const std::shared_ptr<pf::ImageView>& playIcon() const { return m_playIcon; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }

private:
    void build(const std::string& url, const std::string& guid, const std::string& title, bool video);
    void setPicture(const std::string& url, const std::string& guid);
    void layoutCount(const std::string& count);

    std::shared_ptr<pf::View> m_contentView;
    std::shared_ptr<pf::Button> m_playButton;
    std::shared_ptr<pf::Button> m_titleButton; // video cards: plays as the picture does
    std::shared_ptr<pf::Button> m_commentButton;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::ImageView> m_commentIcon;
    std::shared_ptr<QBWebViewWithImage> m_pictureView;
    std::shared_ptr<pf::ImageView> m_playIcon;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::View> m_separator;
};
