#pragma once
// The sample channel's pictures, drawn when asked, in the channel's palette and varied by
// the picture's name: an item's picture ("art<name>.png" or ".jpg") is a stage, an opera
// face, the band's instruments or a fan in 16:9; a head picture ("opera_<name>.png") a
// square face; a wallpaper ("wallpaper_<name>_<W>x<H>.jpg") a stage of that shape (upright
// 9:16 without one); a tablet home
// tile ("tile_vote", "tile_wallpaper", "tile_video", "tile_live") a scene of the tile's
// own in the tile's shape with its name on it; the start-up advertisement ("ad_iphone4",
// "ad_iphone5", "ad_ipad") the evening's programme over a stage in the shape of the screens
// it is for. All at the asked width.
#include <optional>
#include <string>

namespace sample {

class SamplePictures {
public:
    static constexpr int kMinWidth = 16;
    static constexpr int kMaxWidth = 1600;
    static constexpr int kDefaultWidth = 640;
    // The tablet home tile's frame, whose shape the tiles are drawn in.
    static constexpr int kTileWidth = 218;
    static constexpr int kTileHeight = 140;
    // The share of a poster's width its title keeps to, around the middle.
    static constexpr double kPosterTitleRoom = 0.62;

    // The picture's bytes, or nullopt for a name that is not one of them. A title is drawn
    // along the foot, as a poster carries it.
    static std::optional<std::string> picture(const std::string& name, int width, const std::string& title = "");
};

} // namespace sample
