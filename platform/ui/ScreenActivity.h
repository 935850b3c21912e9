#pragma once
// Whether the drawn screen may have changed since a look: something that draws the whole
// screen again and again asks first, and keeps the picture it has when nothing can have
// changed it. Views change only on the main run loop (a task, a timer, a network answer or a
// decoded picture delivered) or by input handed to them between its turns, and a playing
// picture sequence changes with the clock alone.
#include <cstddef>
#include <memory>
#include <vector>

namespace pf {

class ImageView;

class ScreenActivity : public std::enable_shared_from_this<ScreenActivity> {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ScreenActivity> create() { return std::make_shared<ScreenActivity>(Token{}); }
    explicit ScreenActivity(Token) {}
    // The current environment's.
    static ScreenActivity& shared();

    // What had happened at a look.
    struct Mark {
        std::weak_ptr<const ScreenActivity> activity; // another environment's: a wholly new screen
        size_t handled = 0;
        size_t inputs = 0;
    };
    Mark mark() const;
    // True when anything above happened since the mark was taken (and for an empty mark).
    bool mayHaveChangedSince(const Mark& mark);

    // Input given to the views between turns of the loop: touches, typing, commands.
    void noteInput() { ++m_inputs; }
    // A picture sequence set playing: the screen may change until it stops.
    void notePlaying(const std::shared_ptr<const ImageView>& view);

private:
    size_t m_inputs = 0;
    std::vector<std::weak_ptr<const ImageView>> m_playing;
};

} // namespace pf
