#pragma once
// The sample channel's pictures, drawn when asked, in the channel's palette and varied by
// the picture's name: an item's picture ("art<name>.png" or ".jpg") is a stage, an opera
// face, the band's instruments or a fan in 16:9; a head picture ("opera_<name>.png") a
// square face; a wallpaper ("wallpaper_<name>.jpg") a stage. All at the asked width.
#include <optional>
#include <string>

namespace sample {

class SamplePictures {
public:
    static constexpr int kMinWidth = 16;
    static constexpr int kMaxWidth = 1600;
    static constexpr int kDefaultWidth = 640;

    // The picture's bytes, or nullopt for a name that is not one of them. A title is drawn
    // along the foot, as a poster carries it.
    static std::optional<std::string> picture(const std::string& name, int width, const std::string& title = "");
};

} // namespace sample
