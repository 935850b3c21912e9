#pragma once
// An image view for picture data that may be animated: data starting "GIF8" plays its frames
// in turn on the environment's clock, each for its own delay, round and round; other picture
// data shows still; data under 4 bytes, or bytes that are no picture, show nothing.
#include "platform/media/AnimatedImage.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>
#include <string_view>

namespace pf {

class Timer;

class AnimatedImageView : public ImageView {
public:
    explicit AnimatedImageView(Token token, const Rect& frame = {}) : ImageView(token, frame) {}
    ~AnimatedImageView() override;
    static std::shared_ptr<AnimatedImageView> initWithData(std::string_view data, const Rect& frame = {});

    // Replaces what the view shows. (A picture set with setImage while an animation plays
    // lasts only until its next frame: give new data instead.) `decoded`, when given, is the
    // still picture the data holds, decoded already: shown as it is unless the data animates.
    void setData(std::string_view data, ImagePtr decoded = nullptr);
    // The animation shown, or nullptr for a still picture or none.
    const AnimatedImagePtr& animatedImage() const { return m_animated; }
    // The frame showing now (0 for a still picture).
    size_t currentFrame() const { return m_frame; }

    std::string dumpAttributes() const override;

private:
    void showFrame(size_t index);

    AnimatedImagePtr m_animated;
    size_t m_frame = 0;
    std::shared_ptr<Timer> m_timer;
};

using AnimatedImageViewPtr = std::shared_ptr<AnimatedImageView>;

} // namespace pf
