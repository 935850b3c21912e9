#pragma once
// View animations on the environment's clock. The animation block runs at once, so the end
// values hold from the start; the completion runs once, with finished = true, when the clock
// passes delay + duration. Removing the animations of a view's layer stops the animations
// that changed it: their completions run on the next turn of the loop with finished = false.
// A repeating animation has no end: only removal stops it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

class View;
class Timer;

using AnimationOptions = unsigned;
namespace AnimationOption {
constexpr AnimationOptions LayoutSubviews = 1u << 0;
constexpr AnimationOptions AllowUserInteraction = 1u << 1;
constexpr AnimationOptions BeginFromCurrentState = 1u << 2;
constexpr AnimationOptions Repeat = 1u << 3;
constexpr AnimationOptions Autoreverse = 1u << 4;
constexpr AnimationOptions CurveEaseInOut = 0u << 16;
constexpr AnimationOptions CurveEaseIn = 1u << 16;
constexpr AnimationOptions CurveEaseOut = 2u << 16;
constexpr AnimationOptions CurveLinear = 3u << 16;
constexpr AnimationOptions CurveMask = 3u << 16;
constexpr AnimationOptions TransitionNone = 0u << 20;
constexpr AnimationOptions TransitionFlipFromLeft = 1u << 20;
constexpr AnimationOptions TransitionFlipFromRight = 2u << 20;
constexpr AnimationOptions TransitionCurlUp = 3u << 20;
constexpr AnimationOptions TransitionCurlDown = 4u << 20;
constexpr AnimationOptions TransitionCrossDissolve = 5u << 20;
constexpr AnimationOptions TransitionFlipFromTop = 6u << 20;
constexpr AnimationOptions TransitionFlipFromBottom = 7u << 20;
constexpr AnimationOptions TransitionMask = 7u << 20;
} // namespace AnimationOption

using AnimationCompletion = std::function<void(bool finished)>;

// What an animation was, for tests and the record of transitions.
struct AnimationRecord {
    uint64_t id = 0;
    double startTime = 0;
    double delay = 0;
    double duration = 0;
    AnimationOptions options = 0;
    std::vector<std::weak_ptr<View>> views; // the views it changed (or the transition view)
    bool finished = false;
    bool cancelled = false;
};

class Animator {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<Animator> create() { return std::make_shared<Animator>(Token{}); }
    static Animator& shared();
    explicit Animator(Token) {}
    ~Animator();

    void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                 AnimationCompletion completion, View* transitionView = nullptr);

    // Called by a view whose animatable property changes: inside an animation block the
    // view joins that animation.
    void noteChange(View& view);
    bool isAnimating(const View& view) const;
    void cancelAnimations(const View& view);
    size_t runningCount() const { return m_running.size(); }
    // The animations started so far, oldest first (the last 256).
    const std::vector<AnimationRecord>& history() const { return m_history; }

private:
    struct Running {
        AnimationRecord record;
        AnimationCompletion completion;
        std::shared_ptr<Timer> timer;
    };
    void end(uint64_t id, bool finished);
    void remember(const AnimationRecord& r);
    void updateHistory(const AnimationRecord& r);

    std::vector<std::shared_ptr<Running>> m_running;
    std::vector<std::shared_ptr<Running>> m_context; // animation blocks being run
    std::vector<AnimationRecord> m_history;
    uint64_t m_nextId = 0;
};

} // namespace pf
