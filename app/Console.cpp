/*
 * Drives the running application from console lines. Each line is parsed by the command table,
 * checked for a key window, run against the UI driver, and then the run loop is settled until what
 * the command started has come to rest. Touch, press and drag entry points skip parsing but share
 * the same dialog handling and settle step. Targets are found by shown text, then name,
 * accessibility label and picture, and ambiguous or covered targets are refused with a reason.
 * Time passes either by advancing a virtual clock or by turning the real run loop in short slices,
 * stopping early when the stop flag is raised.
 */
#include "app/Console.h"

#include "app/ConsoleAccountEdit.h"
#include "app/ConsoleComments.h"
#include "app/ConsoleForum.h"
#include "app/ConsoleLetters.h"
#include "app/ConsoleMicroblog.h"
#include "app/ConsoleServices.h"
#include "app/ScreenText.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/render/DialogLayout.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenActivity.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <sstream>

namespace app {

namespace {

// The nearest view that holds both.
const pf::View* commonAncestor(const pf::View& a, const pf::View& b) {
    // Walks a's superview chain from a itself upward and returns the first view that b is a
    // descendant of; it is nullptr when they share no ancestor.
    for (const pf::View* v = &a; v; v = v->superview()) {
        if (b.isDescendantOf(v)) return v;
    }
    return nullptr;
}

// Whether the view a finger at the text reaches is the text's own: the text itself or what
// holds it, anything of the table row it lies in (its cell, a card behind it or a button over
// it: the touch selects the row or is the row's own), or a control laid over the whole text
// or the whole group that holds both (a settings row's button). A screen's own view, a window or a
// list holds every row: a control there over the text is something else covering it.
bool takesTouchFor(const pf::View& hit, const pf::View& text) {
    // A hit inside the text, or a view that holds the text, counts as the text's own.
    if (hit.isDescendantOf(&text) || text.isDescendantOf(&hit)) return true;
    const pf::View* group = commonAncestor(hit, text);
    if (!group) return false;
    // Any table cell at or above the shared group makes the touch belong to that row.
    for (const pf::View* v = group; v; v = v->superview()) {
        if (dynamic_cast<const pf::TableViewCell*>(v)) return true;
    }
    // Past rows, only a control can stand in for the text, and only when the group is not a
    // controller's root view, a window or a scroll view, since those hold unrelated content.
    if (!dynamic_cast<const pf::Control*>(&hit) || group->viewController() || dynamic_cast<const pf::Window*>(group) ||
        dynamic_cast<const pf::ScrollView*>(group)) {
        return false;
    }
    // Both rectangles are compared in the group's coordinates, with inclusive edges. A button at
    // 0,0 sized 320x44 covers a label at 10,12 sized 100x20 in the same group.
    const pf::Rect over = hit.convertRect(hit.bounds(), group);
    const auto covers = [&over](const pf::Rect& r) {
        return over.minX() <= r.minX() && over.minY() <= r.minY() && over.maxX() >= r.maxX() && over.maxY() >= r.maxY();
    };
    return covers(group->bounds()) || covers(text.convertRect(text.bounds(), group));
}

std::string quote(const std::string& s) { return "\"" + echoed(s) + "\""; }

// These convert without checks because every command argument has already passed validNumber or
// validIndex in parse. An index has at most six digits, so atoi cannot overflow.
double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
int index(const std::string& s) { return std::atoi(s.c_str()); }

// Commands marked needsWindow are refused while this is false.
bool hasWindow() { return pf::Application::shared().keyWindow() != nullptr; }

// A view as the screen's dump names it: its class, and its name when it has one.
std::string describeView(const pf::View& v) {
    return v.className() + (v.name().empty() ? "" : " " + pf::dumpQuoted(v.name()));
}

// The front-most view of type T on screen, or the one named `name` (when given).
template <class T>
std::shared_ptr<T> pick(const tk::UIDriver& driver, const CommandArgs& args, size_t nameAt, const char* what,
                        std::string& error) {
    // nameAt is the position of the optional NAME argument (2 for show, row and swipe-delete).
    // Without it, the last match of findAll is taken as the front-most.
    if (args.size() > nameAt) {
        auto named = driver.findName(args[nameAt]);
        auto view = std::dynamic_pointer_cast<T>(named);
        // A named holder (the category strip) stands for the front-most one inside it.
        if (named && !view) {
            auto inside =
                driver.within(*named).findAll([](const pf::View& v) { return dynamic_cast<const T*>(&v) != nullptr; });
            // The cast is sound because the filter already checked the dynamic type.
            if (!inside.empty()) view = std::static_pointer_cast<T>(inside.back());
        }
        if (!view) error = "no " + std::string(what) + " named " + quote(args[nameAt]) + " is on screen";
        return view;
    }
    auto all = driver.findAll([](const pf::View& v) { return dynamic_cast<const T*>(&v) != nullptr; });
    if (all.empty()) {
        error = "no " + std::string(what) + " is on screen";
        return nullptr;
    }
    return std::static_pointer_cast<T>(all.back());
}

std::optional<pf::IndexPath> rowIn(pf::TableView& table, const CommandArgs& args, std::string& error) {
    // Both arguments passed validIndex, so they are non-negative. On a table of 2 sections,
    // "section 2" is refused with "the table has 2 sections, no section 2".
    const pf::IndexPath path{index(args[0]), index(args[1])};
    if (path.section >= table.numberOfSections()) {
        error = "the table has " + std::to_string(table.numberOfSections()) + " sections, no section " + args[0];
        return std::nullopt;
    }
    if (path.row >= table.numberOfRowsInSection(path.section)) {
        error = "section " + args[0] + " has " + std::to_string(table.numberOfRowsInSection(path.section)) +
                " rows, no row " + args[1];
        return std::nullopt;
    }
    return path;
}

// The controllers shown from c down through tabs and stacks; the innermost stack that can pop.
std::shared_ptr<pf::NavigationController> poppableStack(std::shared_ptr<pf::ViewController> c) {
    // Follows a tab bar's selected child and a stack's top controller. A deeper stack with more
    // than one screen overwrites found, so the innermost poppable one wins. The walk stops at the
    // first plain controller or after 16 levels.
    std::shared_ptr<pf::NavigationController> found;
    for (int depth = 0; c && depth < 16; ++depth) {
        if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c)) {
            c = tabs->selectedViewController();
        } else if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) {
            if (nav->viewControllers().size() > 1) found = nav;
            c = nav->topViewController();
        } else {
            break;
        }
    }
    return found;
}

// Set by setStopFlag and read between loop turns by letTimePass and settle. While it is null, no
// stop is ever requested; being a volatile sig_atomic_t, it can be raised from a signal handler.
const volatile std::sig_atomic_t* g_stopFlag = nullptr;

// The pointer's own pace, so a drag ends with its velocity; a long pause is cut short.
double dragPause(const Console::TimedPoint& from, const Console::TimedPoint& to) {
    // Points stamped 0.2 s and 0.25 s give 0.05, a 3 s gap gives 1.0, and out-of-order stamps give
    // 0.
    return std::clamp(to.seconds - from.seconds, 0.0, 1.0);
}

std::function<void()>& turnHook() {
    // The hook is a function-local static, so it exists before first use. It starts empty, and
    // afterTurn does nothing until setTurnHook fills it.
    static std::function<void()> hook;
    return hook;
}

void afterTurn() {
    if (turnHook()) turnHook()();
}

} // namespace

void Console::setStopFlag(const volatile std::sig_atomic_t* flag) { g_stopFlag = flag; }

void Console::setTurnHook(std::function<void()> hook) { turnHook() = std::move(hook); }

void Console::letTimePass(double seconds) {
    // What the command did before handing the loop its time is news to the screen's drawers.
    pf::ScreenActivity::shared().noteInput();
    auto& loop = pf::Environment::current().runLoop();
    // On a virtual clock the whole span passes in one advance, exactly.
    if (loop.clock().isVirtual()) {
        loop.advance(seconds);
        return;
    }
    using Steady = std::chrono::steady_clock;
    // Negative spans count as zero, but the do-while still runs one turn with no wait.
    const auto end = Steady::now() + std::chrono::duration<double>(std::max(seconds, 0.0));
    do {
        const double left = std::chrono::duration<double>(end - Steady::now()).count();
        // Each turn waits at most 16 ms, so the stop flag and the turn hook are checked often; the
        // last turn waits only for what remains.
        loop.runOnce(std::clamp(left, 0.0, 0.016));
        afterTurn();
    } while (Steady::now() < end && !(g_stopFlag && *g_stopFlag));
}

size_t Console::workInFlight() { return pf::Environment::current().runLoop().workInFlight(); }

// Work that was already in flight before the command (workBefore) does not hold the screen; only
// pending tasks, running animations and newly started work do.
bool Console::isIdle(size_t workBefore) {
    auto& loop = pf::Environment::current().runLoop();
    return loop.pendingTasks() == 0 && pf::Animator::shared().runningCount() == 0 && loop.workInFlight() <= workBefore;
}

void Console::settle(size_t workBefore) {
    pf::ScreenActivity::shared().noteInput();
    auto& loop = pf::Environment::current().runLoop();
    // Tests and scripts on the virtual clock keep their fixed step of time.
    if (loop.clock().isVirtual()) {
        loop.advance(kSettleSeconds);
        return;
    }
    using Steady = std::chrono::steady_clock;
    const auto start = Steady::now();
    const auto end = start + std::chrono::duration<double>(kSettleSeconds);
    // A hard cap: past this point, settle returns whatever is still running.
    const auto longest = start + std::chrono::duration<double>(kLongestSettleSeconds);
    // A turn that waited its whole slice had no timer due and nothing arriving in it.
    constexpr auto kSlice = std::chrono::milliseconds(25);
    int quietTurns = 0;
    bool heldPastEnd = false;
    while (!(g_stopFlag && *g_stopFlag)) {
        const auto before = Steady::now();
        if (before >= longest) return;
        // Past the half second, work the command started (a transfer too) still holds the screen.
        if (before >= end && loop.workEndingSoon() == 0 && loop.workInFlight() <= workBefore) {
            // What the last answer posted is run before the screen is shown.
            if (heldPastEnd) {
                loop.runOnce(0);
                afterTurn();
            }
            return;
        }
        // Records whether this turn ran past the normal end, so the extra zero-wait turn happens
        // only when work held the loop beyond it.
        heldPastEnd = before >= end;
        loop.runOnce(std::chrono::duration<double>(kSlice).count());
        afterTurn();
        // A turn that waited at least 90% of its 25 ms slice (22.5 ms) is quiet; one that returned
        // after 10 ms had something to run.
        const bool quiet = Steady::now() - before >= kSlice * 9 / 10;
        // Counts consecutive quiet, idle turns; any busy turn resets the count to zero.
        quietTurns = quiet && isIdle(workBefore) ? quietTurns + 1 : 0;
        // Settling ends once the loop has stayed quiet and idle for kIdleHorizon, which can come
        // before kSettleSeconds.
        if (quietTurns * kSlice >= kIdleHorizon) return;
    }
}

// Every command is registered before the first line can be run.
Console::Console() { addCommands(); }

std::string Console::screen() const { return screenText(m_driver); }

Outcome Console::run(std::string_view line) {
    // Outcome::said clears showScreen, so a blank or comment line prints nothing and does not
    // settle.
    if (CommandTable::isBlank(line)) return Outcome::said("");
    std::string error;
    auto parsed = m_table.parse(line, error);
    if (!parsed) return Outcome::failed(error);
    // The window check comes after parsing, so an unknown or malformed command reports that first.
    if (parsed->entry->needsWindow && !hasWindow()) return Outcome::failed("no window is shown yet");
    // Taken before the command runs, so settle waits only for work this command started.
    const size_t work = workInFlight();
    Outcome outcome;
    try {
        outcome = parsed->entry->run(parsed->args);
    } catch (const std::exception& e) {
        // The driver refuses what it cannot reach by throwing: the session goes on.
        return Outcome::failed(e.what());
    }
    // Failed and said outcomes clear showScreen, and quit skips it too, so only a successful
    // command that shows the screen lets the loop settle.
    if (outcome.ok && outcome.showScreen && !outcome.quit) settle(work);
    return outcome;
}

bool Console::writeShot(const std::string& path) {
    const auto png = pf::ScreenRenderer::drawScreen()->pngData();
    // False when drawing yields no PNG data or the atomic write fails.
    return png && pf::Files::writeAtomic(path, *png);
}

Outcome Console::answerDialogAt(pf::Point p) {
    const auto dialogs = pf::SystemDialog::shownDialogs();
    if (dialogs.empty()) return Outcome::said("the dialog has gone");
    const auto& dialog = dialogs.back();
    // The newest dialog is laid out for the main screen's size. A point off its buttons gives a
    // negative index, and the touch is swallowed with an ok message instead of a failure.
    const int index = pf::DialogLayout::of(*dialog, pf::Screen::mainScreen().bounds().size).buttonAt(p);
    if (index < 0) return Outcome::said("the " + dialog->className() + " takes the touches: tap one of its buttons");
    dialog->userDidTapButtonAtIndex(index);
    return Outcome{};
}

Outcome Console::tapAtPoint(pf::Point p) {
    if (!pf::SystemDialog::shownDialogs().empty()) {
        // A dialog takes every touch while it is up.
        const size_t work = workInFlight();
        Outcome o = answerDialogAt(p);
        // Settles only when a button was tapped, which answerDialogAt signals with an empty ok
        // outcome.
        if (o.ok && o.message.empty()) settle(work);
        return o;
    }
    // Without a dialog, the point goes through the tap-at command and gets its bounds check and
    // settle. A value like 12.5 is written as "12.500000", which validNumber accepts.
    return run("tap-at " + std::to_string(p.x) + " " + std::to_string(p.y));
}

Outcome Console::touchAtPoint(Touch phase, pf::Point p) {
    if (!hasWindow()) return Outcome::failed("no window is shown yet");
    if (phase == Touch::Down) {
        // A second Down without an Up cancels the stale touch first, so the driver never holds
        // two.
        if (m_driver.touching()) m_driver.touchCancel();
        if (!pf::SystemDialog::shownDialogs().empty()) {
            // m_finger remembers where the finger went down. Later moves and the lift follow that
            // place even if a dialog appears or goes away in between; no settle happens here.
            m_finger = Finger::OnDialog;
        } else {
            m_finger = Finger::OnWindow;
            m_driver.touchDown(p);
        }
        return Outcome{};
    }
    // Copied before the reset, so the Up is still delivered to where the finger went down.
    const Finger finger = m_finger;
    if (phase == Touch::Up) m_finger = Finger::Up;
    switch (finger) {
    case Finger::Up: return Outcome::failed("no finger is down");
    // A finger that went down on a dialog acts only when it lifts; moves are ignored.
    case Finger::OnDialog: return phase == Touch::Up ? answerDialogAt(p) : Outcome{};
    case Finger::OnWindow:
        // A dialog that came up under the finger takes the touch from the window.
        if (!m_driver.touching()) return Outcome{};
        if (phase == Touch::Move) m_driver.touchMove(p);
        else m_driver.touchUp(p);
        return Outcome{};
    }
    return Outcome{};
}

Outcome Console::pressAtPoint(pf::Point p) {
    if (!hasWindow()) return Outcome::failed("no window is shown yet");
    if (!pf::SystemDialog::shownDialogs().empty()) return tapAtPoint(p);
    const size_t work = workInFlight();
    m_driver.touchDown(p);
    // The finger is held for kPressSeconds with the run loop turning, then lifted at the same
    // point and settled.
    letTimePass(kPressSeconds);
    m_driver.touchUp(p);
    settle(work);
    return Outcome{};
}

Outcome Console::dragThrough(const std::vector<TimedPoint>& path) {
    if (!hasWindow()) return Outcome::failed("no window is shown yet");
    if (path.empty()) return Outcome::failed("a drag needs points");
    // With a dialog up, only the end point matters, and it is handled as a tap there.
    if (!pf::SystemDialog::shownDialogs().empty()) return tapAtPoint(path.back().point);
    const size_t work = workInFlight();
    // A single-point path goes down and up at that point with no move in between.
    m_driver.touchDown(path.front().point);
    for (size_t i = 1; i < path.size(); ++i) {
        // Replays the recorded pauses between points, so the finger's velocity when it lifts
        // follows the pace of the last segments.
        letTimePass(dragPause(path[i - 1], path[i]));
        m_driver.touchMove(path[i].point);
    }
    m_driver.touchUp(path.back().point);
    settle(work);
    return Outcome{};
}

double Console::dragSeconds(const std::vector<TimedPoint>& path) {
    double total = 0;
    // Sums the same clamped pauses that dragThrough spends; stamps 0, 0.1 and 2.0 give 0.1 + 1.0 =
    // 1.1.
    for (size_t i = 1; i < path.size(); ++i) total += dragPause(path[i - 1], path[i]);
    return total;
}

std::shared_ptr<pf::ScrollView> Console::dragTarget(const CommandArgs& a, pf::Point delta, std::string& error) const {
    std::optional<pf::Point> finger;
    if (a.size() > 2) {
        // Two numbers are the point the finger starts at; anything else names a view.
        std::istringstream words(a[2]);
        double x = 0, y = 0;
        std::string rest;
        // Exactly two numbers with nothing after them; "100 200 x" falls through to a name lookup.
        if (words >> x >> y && !(words >> rest)) finger = pf::Point{x, y};
        // A named view is returned as found, without the direction check; the drag command later
        // fails it when the offset cannot move.
        if (!finger) return pick<pf::ScrollView>(m_driver, a, 2, "scroll view", error);
        const pf::Rect b = m_driver.window().bounds();
        if (!b.contains(*finger)) {
            error = "the point is outside the window";
            return nullptr;
        }
    } else {
        finger = m_driver.middleOfLargestScrollView();
        if (!finger) {
            error = "no scroll view is on screen";
            return nullptr;
        }
    }
    // Of the scroll views under the finger, only one that can scroll along delta is returned.
    auto sv = m_driver.scrollViewUnder(*finger, delta);
    if (!sv) error = "nothing under " + pf::describe(*finger) + " scrolls that way";
    return sv;
}

std::shared_ptr<pf::View> Console::findTarget(const std::string& text) const {
    // The first lookup that finds something wins: shown text, then name, then accessibility label,
    // then picture.
    if (auto v = m_driver.findText(text)) return v;
    if (auto v = m_driver.findName(text)) return v;
    // A calendar day by the date it shows.
    if (auto v = m_driver.findAccessibilityLabel(text)) return v;
    return m_driver.findImage(text);
}

namespace {

// The nearest holder of the view that is a T, or nullptr.
template <class T>
T* consoleHolderOf(const pf::View& view) {
    // Starts at the superview, so the view itself is never returned.
    for (pf::View* up = view.superview(); up; up = up->superview())
        if (auto* holder = dynamic_cast<T*>(up)) return holder;
    return nullptr;
}

// " in row S R" for a view inside a table's row, else empty.
std::string consoleRowOf(const pf::View& view) {
    auto* cell = consoleHolderOf<pf::TableViewCell>(view);
    auto* table = cell ? consoleHolderOf<pf::TableView>(*cell) : nullptr;
    const auto path = table ? table->indexPathForCell(cell) : std::nullopt;
    // A view in section 0, row 3 gives " in row 0 3".
    return path ? " in row " + std::to_string(path->section) + " " + std::to_string(path->row) : "";
}

} // namespace

std::shared_ptr<pf::View> Console::touchTarget(const std::string& text, std::string& refusal) const {
    // Only exact matches of the shown text are gathered here; names and pictures are tried through
    // findTarget only when no shown text is left.
    const auto all = m_driver.findAll([&text](const pf::View& v) { return v.displayText() == text; });
    // A button's title label is the button's own text: the button stands for both.
    auto shown = all;
    std::erase_if(shown, [&all](const std::shared_ptr<pf::View>& v) {
        return std::any_of(all.begin(), all.end(), [&v](const std::shared_ptr<pf::View>& other) {
            return other != v && v->isDescendantOf(other.get());
        });
    });
    // What another screen or a cover hides is not what a person sees.
    std::erase_if(shown,
                  [this](const std::shared_ptr<pf::View>& v) { return !inputUnder(*v) && !touchBlocked(*v).empty(); });
    if (shown.size() == 1) return shown.front();
    if (shown.empty()) return findTarget(text);
    std::vector<std::shared_ptr<pf::View>> titled;
    for (const auto& v : shown)
        if (dynamic_cast<const pf::Button*>(v.get())) titled.push_back(v);
    // A button titled "Send" and a label "Send" elsewhere resolve to the button. Otherwise refusal
    // lists every place, and nullptr comes back with a non-empty refusal, unlike a plain miss.
    if (titled.size() == 1) return titled.front();
    std::string where;
    for (const auto& v : shown) {
        where += where.empty() ? "" : "; ";
        where += describeView(*v) + consoleRowOf(*v) + " at " + pf::describe(m_driver.centerInWindow(*v));
    }
    refusal = quote(text) + " shows in " + std::to_string(shown.size()) + " places and is " +
              (titled.empty() ? "no button's title" : "the title of " + std::to_string(titled.size()) + " buttons") +
              ": " + where + " (tap-at the one meant)";
    return nullptr;
}

bool Console::tapPageLink(const std::string& text) {
    auto pages = m_driver.findAll([](const pf::View& v) { return dynamic_cast<const pf::WebView*>(&v) != nullptr; });
    // Pages are tried newest-first, and a link on a covered page is skipped in favour of an older
    // page showing the same text.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        auto& page = static_cast<pf::WebView&>(**it);
        for (const auto& link : page.links()) {
            if (link.text == text && touchBlocked(page).empty()) return m_driver.tapLink(page, text);
        }
    }
    return false;
}

std::string Console::touchBlocked(const pf::View& view) const {
    // The keyboard's input view lies in a window of its own, above the application's.
    pf::Window* keys = pf::Keyboard::shared().inputWindow();
    // A view in the keyboard's input window is hit-tested there; every other view is hit-tested in
    // the application's window.
    pf::Window& window = keys && view.window() == keys ? *keys : m_driver.window();
    const pf::Point p = m_driver.centerInWindow(view);
    const pf::Rect b = window.bounds();
    // The bounds are half-open: in a 320-wide window, a centre at x 320 is outside.
    if (p.x < b.x() || p.y < b.y() || p.x >= b.x() + b.width() || p.y >= b.y() + b.height()) {
        return "it is outside the window";
    }
    pf::View* hit = window.viewAtPoint(p);
    if (!hit) return "nothing takes a touch there";
    if (takesTouchFor(*hit, view)) return {};
    return "a " + hit->className() + " covers it";
}

std::shared_ptr<pf::View> Console::inputUnder(const pf::View& view) const {
    // Only views that take no touches themselves, such as a prompt label, are looked through. The
    // hit-test at their centre climbs to any text input other than the view itself.
    if (view.isUserInteractionEnabled()) return nullptr;
    pf::View* hit = m_driver.window().viewAtPoint(m_driver.centerInWindow(view));
    for (; hit; hit = hit->superview()) {
        if (hit != &view && dynamic_cast<pf::TextInput*>(hit)) return hit->sharedSelf<pf::View>();
    }
    return nullptr;
}

std::shared_ptr<pf::View> Console::backButtonOf(pf::ViewController& screen) const {
    // An unloaded screen has no buttons to find, and its view is not loaded for the lookup.
    if (!screen.isViewLoaded()) return nullptr;
    const auto buttons = m_driver.within(*screen.view()).findAll([](const pf::View& v) {
        return dynamic_cast<const pf::Button*>(&v) && (v.name() == "leftButton" || v.name() == "backButton");
    });
    // Buttons named leftButton or backButton are tried last-first, and the first one not covered
    // is taken.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (touchBlocked(**it).empty()) return *it;
    }
    return nullptr;
}

// Built-in commands come first, then the feature groups, then shot, dump, help and quit. A later
// add of the same name replaces the entry in its earlier slot, so those last four override any
// namesake from the groups.
void Console::addCommands() {
    auto& t = m_table;
    t.add({"tap", "TEXT", "tap the view showing TEXT (else of that member or picture name, else a page's link)", true,
           [this](const CommandArgs& a) {
               std::string refusal;
               auto view = touchTarget(a[0], refusal);
               if (!refusal.empty()) return Outcome::failed(refusal);
               // The page-link fallback runs only when no view matched at all and no refusal was
               // given.
               if (!view && tapPageLink(a[0])) return Outcome{};
               if (!view) return Outcome::failed("nothing on screen shows, is named or pictures " + quote(a[0]));
               if (auto input = inputUnder(*view)) {
                   // A prompt lying over its input: a finger there reaches the input.
                   m_driver.tap(input);
                   return Outcome{};
               }
               if (auto why = touchBlocked(*view); !why.empty()) {
                   return Outcome::failed("cannot tap " + quote(a[0]) + ": " + why);
               }
               m_driver.tap(view);
               return Outcome{};
           }});
    t.add({"tap-at", "X Y", "tap at a point of the window", true, [this](const CommandArgs& a) {
               const pf::Point p{number(a[0]), number(a[1])};
               const pf::Rect b = m_driver.window().bounds();
               // The window's own bounds are half-open: on a 320x480 window, "tap-at 320 0" is
               // refused.
               if (p.x < 0 || p.y < 0 || p.x >= b.width() || p.y >= b.height()) {
                   return Outcome::failed("the point is outside the window (" + std::to_string(std::lround(b.width())) +
                                          "x" + std::to_string(std::lround(b.height())) + ")");
               }
               m_driver.tapAt(p);
               return Outcome{};
           }});
    t.add({"press", "TEXT", "long press on the view found as for tap", true, [this](const CommandArgs& a) {
               std::string refusal;
               // Unlike tap, press has no page-link fallback and does not forward to an input
               // under a prompt.
               auto view = touchTarget(a[0], refusal);
               if (!refusal.empty()) return Outcome::failed(refusal);
               if (!view) return Outcome::failed("nothing on screen shows, is named or pictures " + quote(a[0]));
               if (auto why = touchBlocked(*view); !why.empty()) {
                   return Outcome::failed("cannot press " + quote(a[0]) + ": " + why);
               }
               const pf::Point p = m_driver.centerInWindow(*view);
               // As a tap by name, the press reaches the view named, in its own window.
               m_driver.touchDownIn(view->window() ? *view->window() : m_driver.window(), p);
               letTimePass(kPressSeconds);
               m_driver.touchUp(p);
               return Outcome{};
           }});
    t.add({"type", "TEXT", "type into the focused text input", true, [this](const CommandArgs& a) {
               if (!m_driver.focusedInput()) return Outcome::failed("no text input has the focus (tap one first)");
               m_driver.typeText(a[0]);
               return Outcome{};
           }});
    t.add({"return", "", "press the keyboard's return key", true, [this](const CommandArgs&) {
               if (!m_driver.focusedInput()) return Outcome::failed("no text input has the focus (tap one first)");
               m_driver.pressReturn();
               return Outcome{};
           }});
    t.add({"delete", "[N]", "delete N characters (1) before the cursor", true, [this](const CommandArgs& a) {
               if (!m_driver.focusedInput()) return Outcome::failed("no text input has the focus (tap one first)");
               // a[0] passed validIndex, so it is at least 0; 0 is refused here and the count
               // defaults to 1.
               const int n = a.empty() ? 1 : index(a[0]);
               if (n < 1) return Outcome::failed("delete takes a count from 1");
               m_driver.deleteBackward(n);
               return Outcome{};
           }});
    t.add({"drag", "DX DY [WHERE]",
           "move a finger DX DY points from WHERE (X Y, or over the scroll view NAME), else from the middle of "
           "the largest list; DY > 0 pulls down",
           true, [this](const CommandArgs& a) {
               const pf::Point delta{number(a[0]), number(a[1])};
               std::string error;
               auto sv = dragTarget(a, delta, error);
               if (!sv) return Outcome::failed(error);
               const std::string which = describeView(*sv);
               if (!sv->isScrollEnabled()) return Outcome::failed("that " + which + " does not scroll");
               // The content follows the finger, past an edge as far as the view bounces. The
               // screen shows the moment the finger lifts: a bounce back or a toast the release
               // set off is still under way.
               const pf::Point from = sv->contentOffset();
               // The content moves against the finger: from offset y 300, DY 100 gives y 200,
               // which reveals content above.
               pf::Point to = from;
               if (sv->scrollsHorizontally()) to.x -= delta.x;
               if (sv->scrollsVertically()) to.y -= delta.y;
               // Without bounce, the target is held inside the content range, so a drag past an
               // edge stops at the edge.
               if (!sv->bounces()) to = sv->clampedOffset(to);
               if (to == from) {
                   // At the top of a non-bouncing list with DY > 0, to equals from and the command
                   // reports it is at its end; a drag across a vertical-only list reports it does
                   // not scroll that way.
                   const bool along =
                       (delta.x != 0 && sv->scrollsHorizontally()) || (delta.y != 0 && sv->scrollsVertically());
                   return Outcome::failed("the drag moves nothing: " + which +
                                          (along ? " is at its end that way" : " does not scroll that way"));
               }
               if (!m_driver.beginDrag(*sv)) return Outcome::failed("that " + which + " does not scroll");
               m_driver.dragTo(*sv, to);
               // Read before endDrag, so the message reports where the finger lifted.
               const pf::Point lifted = sv->contentOffset();
               m_driver.endDrag(*sv);
               // An ok outcome with a message that still shows the screen, so run settles and the
               // screen is printed.
               return Outcome{true,
                              "dragged " + which + " from offset " + pf::describe(from) + " to " + pf::describe(lifted),
                              false, true};
           }});
    t.add({"page", "PAGE [NAME]", "swipe a paging scroll view to PAGE (from 0)", true, [this](const CommandArgs& a) {
               auto pagers = m_driver.findAll([](const pf::View& v) {
                   auto* sv = dynamic_cast<const pf::ScrollView*>(&v);
                   return sv && sv->isPagingEnabled();
               });
               std::shared_ptr<pf::ScrollView> sv;
               std::string error;
               if (a.size() > 1) sv = pick<pf::ScrollView>(m_driver, a, 1, "scroll view", error);
               else if (!pagers.empty()) sv = std::static_pointer_cast<pf::ScrollView>(pagers.back());
               else error = "no paging scroll view is on screen";
               if (!sv) return Outcome::failed(error);
               const double width = sv->bounds().width();
               // The count rounds up with a small tolerance, so content 960 wide over 320 gives 3
               // pages and 1000 gives 4. A zero width gives 0 pages, and every PAGE is refused.
               const int pages = width > 0 ? static_cast<int>(std::ceil(sv->contentSize().width / width - 1e-9)) : 0;
               // Checked after lookup because a named view may not page at all.
               if (!sv->isPagingEnabled() || !sv->isScrollEnabled()) {
                   return Outcome::failed("that " + sv->className() + " does not page");
               }
               if (index(a[0]) >= pages) {
                   return Outcome::failed("the " + sv->className() + " has " + std::to_string(pages) + " pages");
               }
               // A swipe that falls short is reported as said: ok, but without settling or showing
               // the screen.
               if (!m_driver.swipeToPage(*sv, index(a[0]))) return Outcome::said("the swipe did not reach the page");
               return Outcome{};
           }});
    t.add({"show", "SECTION ROW [NAME]", "scroll the front-most table (or NAME) to show the row", true,
           [this](const CommandArgs& a) {
               std::string error;
               auto table = pick<pf::TableView>(m_driver, a, 2, "table", error);
               auto path = table ? rowIn(*table, a, error) : std::nullopt;
               if (!path) return Outcome::failed(error);
               // Scrolls without animation, so the row is in place when the screen is settled.
               table->scrollToRowAtIndexPath(*path, pf::TableViewScrollPosition::None, false);
               return Outcome{};
           }});
    t.add(
        {"row", "SECTION ROW [NAME]", "tap a table row, scrolled into view first", true, [this](const CommandArgs& a) {
             std::string error;
             auto table = pick<pf::TableView>(m_driver, a, 2, "table", error);
             auto path = table ? rowIn(*table, a, error) : std::nullopt;
             if (!path) return Outcome::failed(error);
             m_driver.tapRow(*table, *path);
             return Outcome{};
         }});
    t.add({"swipe-delete", "SECTION ROW [NAME]", "swipe across a row to show its delete button", true,
           [this](const CommandArgs& a) {
               std::string error;
               auto table = pick<pf::TableView>(m_driver, a, 2, "table", error);
               auto path = table ? rowIn(*table, a, error) : std::nullopt;
               if (!path) return Outcome::failed(error);
               if (!m_driver.swipeToDelete(*table, *path)) return Outcome::failed("that row cannot be deleted");
               return Outcome{};
           }});
    t.add({"confirm-delete", "", "tap the delete button a swipe showed", true, [this](const CommandArgs&) {
               auto tables = m_driver.findAll([](const pf::View& v) {
                   auto* table = dynamic_cast<const pf::TableView*>(&v);
                   return table && table->deleteConfirmationIndexPath();
               });
               if (tables.empty()) return Outcome::failed("no row shows a delete button (swipe-delete one first)");
               // When several tables show a delete button, the last one findAll returns is used.
               m_driver.tapDeleteConfirmation(static_cast<pf::TableView&>(*tables.back()));
               return Outcome{};
           }});
    t.add({"answer", "BUTTON", "tap the button of the newest dialog that has it", true, [this](const CommandArgs& a) {
               auto dialogs = m_driver.dialogs();
               const auto own = appDialogs(m_driver);
               if (dialogs.empty() && own.empty()) return Outcome::failed("no alert or sheet is shown");
               // System dialogs are tried first, then the application's own dialogs newest-first,
               // each title compared exactly.
               if (m_driver.tapDialogButton(a[0])) return Outcome{};
               for (auto it = own.rbegin(); it != own.rend(); ++it) {
                   for (const auto& [title, button] : it->buttons) {
                       if (title != a[0]) continue;
                       if (auto why = touchBlocked(*button); !why.empty())
                           return Outcome::failed("cannot answer " + quote(a[0]) + ": " + why);
                       m_driver.tap(button);
                       return Outcome{};
                   }
               }
               std::string buttons;
               if (!own.empty()) {
                   // The failure lists the newest dialog's titles, with the application's own
                   // dialogs taking precedence.
                   for (const auto& b : own.back().buttons) buttons += (buttons.empty() ? "" : ", ") + b.first;
               } else {
                   for (const auto& b : dialogs.back()->buttonTitles()) buttons += (buttons.empty() ? "" : ", ") + b;
               }
               return Outcome::failed("no shown dialog has a button " + quote(a[0]) + " (" + buttons + ")");
           }});
    t.add({"pick", "[FILE]", "pick a picture: from a file, a resource name, or a blank one", true,
           [this](const CommandArgs& a) {
               if (pf::ImagePickerController::showingPickers().empty())
                   return Outcome::failed("no picture picker is shown");
               std::shared_ptr<pf::Image> image;
               if (a.empty()) {
                   // Without a FILE, a blank 640x480 picture is picked.
                   image = pf::Image::blank({640, 480}, 1, "a picture from the album");
               } else {
                   // The argument is tried as a file path first, then as a resource name when one
                   // exists under it.
                   image = pf::Image::fromFile(a[0]);
                   if (!image && !pf::Image::pathForName(a[0]).empty()) image = pf::Image::named(a[0]);
                   if (!image || image->isEmpty()) return Outcome::failed("no picture in " + quote(a[0]));
               }
               m_driver.pickImage(image);
               return Outcome{};
           }});
    t.add({"cancel-pick", "", "cancel the shown picture picker", true, [this](const CommandArgs&) {
               if (!m_driver.cancelImagePicker()) return Outcome::failed("no picture picker is shown");
               return Outcome{};
           }});
    t.add({"mail", "sent|saved|cancelled|failed", "finish the shown mail composer", true, [this](const CommandArgs& a) {
               if (pf::MailComposeViewController::showingComposers().empty()) {
                   return Outcome::failed("no mail composer is shown");
               }
               // Any word other than sent, saved or failed means cancelled; parse lets only the
               // four choices through.
               const auto result = a[0] == "sent"     ? pf::MailComposeResult::Sent
                                   : a[0] == "saved"  ? pf::MailComposeResult::Saved
                                   : a[0] == "failed" ? pf::MailComposeResult::Failed
                                                      : pf::MailComposeResult::Cancelled;
               m_driver.finishMail(result);
               return Outcome{};
           }});
    t.add({"back", "", "go back as the screen's own back button does, else pop the stack or dismiss", true,
           [this](const CommandArgs&) {
               // The key window exists here because run refuses needsWindow commands without one.
               auto root = pf::Application::shared().keyWindow()->rootViewController();
               std::shared_ptr<pf::ViewController> presented;
               // Follows the presentation chain to the top-most presented controller.
               for (auto p = root ? root->presentedViewController() : nullptr; p; p = p->presentedViewController()) {
                   presented = p;
               }
               auto nav = poppableStack(presented ? presented : root);
               // The screen that goes is the poppable stack's top, or else the top-most presented
               // controller itself.
               auto leaving = nav ? nav->topViewController() : presented;
               if (!leaving) {
                   return Outcome::failed(
                       "nothing to go back from: no stack above its first screen, nothing presented");
               }
               // The screen's own button does whatever the screen does on leaving.
               if (auto button = backButtonOf(*leaving)) {
                   m_driver.tap(button);
                   return Outcome{};
               }
               if (nav) nav->popViewControllerAnimated(true);
               else presented->dismissViewControllerAnimated(true);
               Outcome o;
               o.message =
                   "the " + leaving->className() + " has no back button of its own: " + (nav ? "popped" : "dismissed");
               return o;
           }});
    t.add({"wait", "SECONDS", "let time pass with the application running", false, [](const CommandArgs& a) {
               const double s = number(a[0]);
               // needsWindow is false, so wait can run before any window appears. It accepts more
               // than 0 and up to 3600 seconds.
               if (s <= 0 || s > 3600) return Outcome::failed("wait takes from 0 to 3600 seconds");
               letTimePass(s);
               return Outcome{};
           }});
    t.add({"open", "URL", "hand the application a URL, as another application opening it", false,
           [](const CommandArgs& a) {
               // needsWindow is false, and whether the application took the URL or not, the
               // outcome is ok and the screen is shown.
               const bool taken = pf::Application::shared().deliverOpenURL(a[0], "console");
               Outcome o;
               o.message = (taken ? "the application opened " : "the application did not take ") + echoed(a[0]);
               return o;
           }});
    t.add({"network", "wifi|cellular|none", "set the network the application sees", false, [](const CommandArgs& a) {
               // Anything other than wifi or cellular is none; parse admits only the three words.
               const auto status = a[0] == "wifi"       ? pf::NetworkStatus::WiFi
                                   : a[0] == "cellular" ? pf::NetworkStatus::Cellular
                                                        : pf::NetworkStatus::None;
               pf::Reachability::shared().setStatus(status);
               return Outcome{};
           }});
    t.add({"movie", "ready|stall|play|pause|stop|end|error|exit|done",
           "the newest movie player: loads, plays, pauses, stops, ends, fails, is left, or Done is tapped", true,
           [this](const CommandArgs& a) {
               const std::string& what = a[0];
               bool done = false;
               if (what == "ready")
                   done = m_driver.setMovieLoadState(pf::MovieLoad::Playable | pf::MovieLoad::PlaythroughOK);
               else if (what == "stall") done = m_driver.setMovieLoadState(pf::MovieLoad::Stalled);
               else if (what == "play") done = m_driver.setMoviePlaybackState(pf::MoviePlaybackState::Playing);
               else if (what == "pause") done = m_driver.setMoviePlaybackState(pf::MoviePlaybackState::Paused);
               else if (what == "stop") done = m_driver.setMoviePlaybackState(pf::MoviePlaybackState::Stopped);
               else if (what == "end") done = m_driver.finishMovie(pf::MovieFinishReason::PlaybackEnded);
               else if (what == "error") done = m_driver.finishMovie(pf::MovieFinishReason::PlaybackError);
               else if (what == "exit") done = m_driver.finishMovie(pf::MovieFinishReason::UserExited);
               else done = m_driver.tapMovieDone();
               if (!done)
                   return Outcome::failed(what == "done" ? "no movie screen is shown" : "no movie player is alive");
               return Outcome{};
           }});
    t.add({"movie-duration", "SECONDS", "the newest movie player learns its duration", true,
           [this](const CommandArgs& a) {
               if (number(a[0]) < 0) return Outcome::failed("a duration is not negative");
               if (!m_driver.setMovieDuration(number(a[0]))) return Outcome::failed("no movie player is alive");
               return Outcome{};
           }});
    t.add({"item", "ready|fail|end [SECONDS]",
           "the newest audio-visual item: ready (of SECONDS, 600), fails, plays to its end", true,
           [this](const CommandArgs& a) {
               bool done = false;
               // When SECONDS is omitted, the item becomes ready with a duration of 600.
               if (a[0] == "ready") done = m_driver.makePlayerItemReady(a.size() > 1 ? number(a[1]) : 600);
               else if (a[0] == "fail") done = m_driver.failPlayerItem();
               else done = m_driver.playItemToEnd();
               if (!done) return Outcome::failed("no audio-visual item is alive");
               return Outcome{};
           }});
    // These group registrations may replace built-in commands of the same name, keeping each in
    // its earlier help slot.
    addServiceCommands(t);
    addMicroblogCommands(t);
    addAccountEditCommands(t);
    addLetterCommands(t);
    addForumCommands(t);
    addCommentCommands(t);
    t.add({"shot", "FILE", "write the drawn screen to FILE as a PNG picture", false, [](const CommandArgs& a) {
               if (!writeShot(a[0])) return Outcome::failed("cannot write the picture to " + quote(a[0]));
               // showScreen is false, so a shot neither settles nor prints the screen.
               return Outcome{true, "the screen is drawn in " + echoed(a[0]), false, false};
           }});
    // An empty ok outcome: run settles and the screen is shown, which is all that dump does.
    t.add({"dump", "", "print the screen", false, [](const CommandArgs&) { return Outcome{}; }});
    t.add({"help", "", "this list", false, [this](const CommandArgs&) { return Outcome::said(m_table.helpText()); }});
    // quit is true, so run skips settling.
    t.add({"quit", "", "leave", false, [](const CommandArgs&) { return Outcome{true, "", true, false}; }});
}

} // namespace app
