#pragma once
// The console host's commands acting on the running application through the UI driver, as
// a person at the terminal would: taps, typing, scrolling, dialogs, pickers, going back,
// waiting with the run loop going, opening a URL, the network, and the screen as text.
#include "app/CommandTable.h"
#include "driver/UIDriver.h"
#include "platform/Forward.h"
#include "platform/ui/Geometry.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class Console {
public:
    // After each command the application is given time until it is idle (settle), at most
    // this long.
    static constexpr double kSettleSeconds = 0.5;
    // On the real clock, work that ends soon by itself (a reply being parsed, a picture being
    // decoded, a file being written) holds the screen past that, up to this long.
    static constexpr double kLongestSettleSeconds = 5.0;
    // Idle: nothing posted to run, no animation or transition running, no more work in
    // flight on workers or the network than before the command (a transfer, a decode, a
    // reply being parsed, a write), and no timer due for this long.
    static constexpr std::chrono::milliseconds kIdleHorizon{50};
    // How long a long press holds.
    static constexpr double kPressSeconds = 1.0;

    Console();

    // Runs one line; blank lines and "#" comments do nothing.
    Outcome run(std::string_view line);
    // The header and the screen dump, fitted to the host's width.
    std::string screen() const;
    // More commands (the stand-ins' hooks, say) join the table here.
    CommandTable& commands() { return m_table; }
    const CommandTable& commands() const { return m_table; }

    // A point reached by a dragging pointer, `seconds` after the drag began.
    struct TimedPoint {
        pf::Point point;
        double seconds = 0;
    };
    // A pointer's input at window points (the browser view): a tap, on the newest alert or
    // sheet while one is up (its drawn button, if any); a long press; a drag through the
    // points at their times, so it ends with the pointer's velocity.
    Outcome tapAtPoint(pf::Point p);
    Outcome pressAtPoint(pf::Point p);
    Outcome dragThrough(const std::vector<TimedPoint>& path);
    // One finger as it goes (the browser view's live input), answering at once: no time is
    // given after it. While a dialog is up the finger's lift taps its button there.
    enum class Touch { Down, Move, Up };
    Outcome touchAtPoint(Touch phase, pf::Point p);
    // The time a drag through the path takes: the pointer's pace, a long pause cut short.
    static double dragSeconds(const std::vector<TimedPoint>& path);

    // The drawn screen as a PNG file; false when it cannot be written.
    [[nodiscard]] static bool writeShot(const std::string& path);

    // Lets seconds pass with the loop running: real time on the real clock (timers fire and
    // requests complete meanwhile), an advance on a virtual one.
    static void letTimePass(double seconds);
    // A flag a signal handler sets: a wait on the real clock ends early once it is set.
    static void setStopFlag(const volatile std::sig_atomic_t* flag);
    // Runs after each turn of the loop while a command waits on the real clock (the browser
    // view sends its frames meanwhile).
    static void setTurnHook(std::function<void()> hook);

private:
    // Runs the loop until the application is idle, at most kSettleSeconds; on the virtual
    // clock exactly kSettleSeconds, as scripts and tests count on.
    static void settle(size_t workBefore);
    static bool isIdle(size_t workBefore);
    static size_t workInFlight();
    void addCommands();
    // The newest alert or sheet's button at the point, tapped; says so when there is none.
    Outcome answerDialogAt(pf::Point p);
    // The view a person means by text: shown text, else member name, else accessibility
    // label (a calendar day's date), else picture name.
    std::shared_ptr<pf::View> findTarget(const std::string& text) const;
    // The view `tap TEXT` and `press TEXT` mean. Where a finger could reach several views
    // showing the text, the one button whose title it is; when there is no such one button,
    // nullptr and, in `refusal`, where each view is.
    std::shared_ptr<pf::View> touchTarget(const std::string& text, std::string& refusal) const;
    // The scroll view a drag moves (DX DY [X Y | NAME]), as a finger would find it.
    std::shared_ptr<pf::ScrollView> dragTarget(const CommandArgs& a, pf::Point delta, std::string& error) const;
    // Why a touch at the view's centre would not reach it ("" when it would).
    std::string touchBlocked(const pf::View& view) const;
    // Taps the link showing text on a page on screen; false when no page shows one.
    bool tapPageLink(const std::string& text);
    // The text input a touch on the untouchable view (a prompt over it) reaches, else nullptr.
    std::shared_ptr<pf::View> inputUnder(const pf::View& view) const;
    // The back button shown on the screen, reachable by a touch; nullptr when it has none.
    std::shared_ptr<pf::View> backButtonOf(pf::ViewController& screen) const;

    tk::UIDriver m_driver;
    CommandTable m_table;
    // Where the finger came down: on a dialog, refused (the keyboard), or on the window.
    enum class Finger { Up, OnDialog, OnWindow } m_finger = Finger::Up;
};

} // namespace app
