#pragma once
// The console host's commands acting on the running application through the UI driver, as
// a person at the terminal would: taps, typing, scrolling, dialogs, pickers, going back,
// waiting with the run loop going, opening a URL, the network, and the screen as text.
#include "app/CommandTable.h"
#include "driver/UIDriver.h"
#include "platform/ui/Geometry.h"

#include <csignal>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class View;
}

namespace app {

class Console {
public:
    // Time given after each command for its transitions and requests to finish.
    static constexpr double kSettleSeconds = 0.5;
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
    // The time a drag through the path takes: the pointer's pace, a long pause cut short.
    static double dragSeconds(const std::vector<TimedPoint>& path);

    // The drawn screen as a PNG file; false when it cannot be written.
    [[nodiscard]] static bool writeShot(const std::string& path);

    // Lets seconds pass with the loop running: real time on the real clock (timers fire and
    // requests complete meanwhile), an advance on a virtual one.
    static void letTimePass(double seconds);
    // A flag a signal handler sets: a wait on the real clock ends early once it is set.
    static void setStopFlag(const volatile std::sig_atomic_t* flag);

private:
    void addCommands();
    // The view a person means by text: shown text, else member name, else picture name.
    std::shared_ptr<pf::View> findTarget(const std::string& text) const;
    // Why a touch at the view's centre would not reach it ("" when it would).
    std::string touchBlocked(const pf::View& view) const;
    // Taps the link showing text on a page on screen; false when no page shows one.
    bool tapPageLink(const std::string& text);

    tk::UIDriver m_driver;
    CommandTable m_table;
};

} // namespace app
