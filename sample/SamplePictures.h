#pragma once
// The sample channel's content pictures, drawn when asked: a stage, an opera face, the band's
// instruments or a fan, in the channel's palette, chosen and varied by the picture's name
// ("art<name>.png" or ".jpg"), at the asked width in 16:9.
#include <optional>
#include <string>

namespace sample {

class SamplePictures {
public:
    static constexpr int kMinWidth = 16;
    static constexpr int kMaxWidth = 1600;
    static constexpr int kDefaultWidth = 640;

    // The picture's bytes, or nullopt for a name that is not one of them.
    static std::optional<std::string> picture(const std::string& name, int width);
};

} // namespace sample
