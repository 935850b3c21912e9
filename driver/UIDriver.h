#pragma once
// Drives the interface like a user: finds views on screen by text, tag, class, member name,
// picture or accessibility label, and touches them through the window (hit-testing at the
// view's centre, so a view that covers another takes the touch, and a shown alert or action
// sheet takes them all). Each complete gesture ends with one turn of the run loop
// (advance(0)), as the platform's event loop would run after it. Long presses advance the
// virtual clock by their duration; drags do not move time unless a step time is set.
//
// A driver made without a window works on the application's key window at each call; when
// there is none, every call that needs it throws NoKeyWindow (dump() says so in its text
// instead), so a test fails with that message rather than the process stopping.
#include "platform/Forward.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class RichTextLabel;
class SystemDialog;
class TextInput;
struct IndexPath;
enum class MailComposeResult;
enum class MoviePlaybackState;
enum class MovieFinishReason;
} // namespace pf

namespace tk {

class NoKeyWindow : public std::runtime_error {
public:
    NoKeyWindow() : std::runtime_error("UIDriver: no key window") {}
};

class UIDriver {
public:
    // Works on the given window, or on the application's key window at each call.
    explicit UIDriver(std::shared_ptr<pf::Window> window = nullptr);

    // Throws NoKeyWindow when the driver has no window and there is no key window.
    pf::Window& window() const;

    // The same driver, its finders limited to the view and the views inside it ("the 删除 of
    // this row"). Touches still go through the window.
    UIDriver within(const pf::View& scope) const;
    // Limited to the table's row, scrolled into view first; finds nothing when the row
    // does not exist.
    UIDriver withinRow(pf::TableView& table, const pf::IndexPath& indexPath);

    // Views a user could see (pf::isOnScreen: not hidden, not faded below 0.01, nor inside
    // such a view, and not clipped away or off the window), in tree order, back to front:
    // the window's, then those of the input view shown in place of the keyboard.
    std::vector<std::shared_ptr<pf::View>> findAll(const std::function<bool(const pf::View&)>& match) const;
    // The single finders return the front-most match (the last in tree order), or nullptr.
    std::shared_ptr<pf::View> findText(std::string_view text) const; // exact shown text
    std::shared_ptr<pf::View> findTextContaining(std::string_view part) const;
    std::shared_ptr<pf::View> findTag(int tag) const;
    std::shared_ptr<pf::View> findClass(std::string_view className) const;
    std::shared_ptr<pf::View> findName(std::string_view name) const;
    // The picture shown (an image view's, a button's image or else background image) by
    // resource name, also when the bundle lacks it (the dump's "missing:NAME").
    std::shared_ptr<pf::View> findImage(std::string_view pictureName) const;
    std::shared_ptr<pf::View> findAccessibilityLabel(std::string_view label) const;
    // The nearest view of type T holding the view (the view itself included): the toast or
    // dialog around a found text.
    template <class T>
    static std::shared_ptr<T> enclosing(const std::shared_ptr<pf::View>& view) {
        for (pf::View* v = view.get(); v; v = v->superview())
            if (auto* found = dynamic_cast<T*>(v)) return found->template sharedSelf<T>();
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> findName(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(findName(name));
    }
    template <class T>
    std::shared_ptr<T> find() const {
        auto all = findAll([](const pf::View& v) { return dynamic_cast<const T*>(&v) != nullptr; });
        return all.empty() ? nullptr : std::static_pointer_cast<T>(all.front());
    }

    // A tap at the view's centre, in the driver's window or the keyboard's. True when the
    // touch reached the view (or a view inside it, or the one holding it); false when
    // something else took it or the view is not there.
    bool tap(const pf::View& view);
    bool tap(const std::shared_ptr<pf::View>& view) { return view && tap(*view); }
    bool tapText(std::string_view text);
    bool tapName(std::string_view name);
    bool tapImage(std::string_view pictureName);
    bool tapAccessibilityLabel(std::string_view label);
    // A tap at a window point; returns the view that was hit.
    pf::View* tapAt(pf::Point windowPoint);
    // Touch down, hold for `seconds` of virtual time, lift.
    bool longPress(const pf::View& view, double seconds);
    // Down at `from`, `steps` moves to `to`, up there (window points).
    void pan(pf::Point from, pf::Point to, int steps = 10);
    void swipe(pf::Point from, pf::Point to) { pan(from, to, 3); }
    // Virtual seconds between the movements of a drag (default 0: time stands still).
    void setStepSeconds(double s) { m_step = s; }

    // One finger, step by step.
    pf::View* touchDown(pf::Point windowPoint);
    void touchMove(pf::Point windowPoint);
    void touchUp(pf::Point windowPoint);
    void touchCancel();
    bool touching() const { return m_touch != nullptr || m_onKeys; }

    // Puts a recogniser in a state at a window point and runs its actions.
    void fire(pf::GestureRecognizer& recognizer, pf::GestureState state, pf::Point windowPoint);
    // The control's actions for the events, as if they had happened.
    void sendControlEvents(pf::Control& control, pf::ControlEvents events);

    // The whole screen (pf::dumpScreen): the window's tree, the keyboard, shown dialogs.
    std::string dump() const;
    pf::Point centerInWindow(const pf::View& view) const;
    void advance(double seconds) const;

    // Scroll views (UIDriverScroll.cpp). A drag starts where the content is, moves it to
    // content offsets and lets go with a velocity in points per millisecond ({0, 0}: the
    // finger stopped). settle lets the clock run until the view has come to rest.
    bool beginDrag(pf::ScrollView& scrollView);
    void dragTo(pf::ScrollView& scrollView, pf::Point offset);
    void endDrag(pf::ScrollView& scrollView, pf::Point velocity = {});
    // A whole drag to an offset and the release; no time passes.
    bool drag(pf::ScrollView& scrollView, pf::Point offset, pf::Point velocity = {});
    void settle(pf::ScrollView& scrollView);
    // A sideways swipe of a paging view that settles on `page` (the current one to let it
    // snap back), ending with did end decelerating.
    bool swipeToPage(pf::ScrollView& scrollView, int page);
    // Drags each scroll view holding the view, innermost first, just far enough that the
    // view shows inside it and above the keyboard (a paging view by whole pages), and lets
    // each settle. True when the view then shows there.
    bool scrollToShow(const pf::View& view);
    // Where a person puts a finger to scroll the screen: the middle of the largest scroll
    // view of the window shown (its part above the keyboard); nullopt when none shows.
    std::optional<pf::Point> middleOfLargestScrollView() const;
    // The scroll view a finger put at a window point moves by `delta`: the innermost one
    // under it that scrolls along the delta's main axis; nullptr when none does.
    std::shared_ptr<pf::ScrollView> scrollViewUnder(pf::Point windowPoint, pf::Point delta) const;
    // A pinch of a zoomable view (a larger maximum than minimum scale, and a delegate naming
    // the view to zoom) to a scale; false when it does not zoom.
    bool pinch(pf::ScrollView& scrollView, double scale);

    // Tables (UIDriverTable.cpp). tapRow scrolls the row into view when needed, then taps
    // its cell through the window.
    bool tapRow(pf::TableView& table, const pf::IndexPath& indexPath);
    // A swipe across a row that shows its delete button; then a tap on that button.
    bool swipeToDelete(pf::TableView& table, const pf::IndexPath& indexPath);
    bool tapDeleteConfirmation(pf::TableView& table);

    // Typing (UIDriverText.cpp): into the input that has the focus. typeText types one
    // character at a time, each through the input's should-change question.
    pf::TextInput* focusedInput() const;
    bool typeText(std::string_view text);
    // Shows the input (scrollToShow), taps it unless it has the focus, and types the text.
    // False when the tap does not give it the focus.
    bool typeInto(const pf::View& input, std::string_view text);
    bool deleteBackward(int times = 1);
    bool pressReturn();
    // The keyboard's hide key: the focused input resigns.
    bool hideKeyboard();
    bool tapClearButton(pf::TextField& field);
    // A tap on a view of the input view shown in place of the keyboard.
    bool tapKey(const pf::View& keyView);
    // A finger on the drawn keyboard's key showing `label`; false when no such key is drawn.
    bool tapDrawnKey(std::string_view label);

    // Links (UIDriverLinks.cpp): by shown text (or, in a web view, the href).
    bool tapLink(pf::WebView& webView, std::string_view textOrHref);
    bool tapLink(pf::RichTextLabel& label, std::string_view linkText);
    // A tap on the label's text outside its links (or on its empty area).
    bool tapOutsideLinks(pf::RichTextLabel& label);

    // Alerts and action sheets (UIDriverDialogs.cpp): those on screen, oldest first; a tap on
    // a button of the newest one that has it.
    std::vector<std::shared_ptr<pf::SystemDialog>> dialogs() const;
    bool tapDialogButton(std::string_view title);
    bool tapDialogButton(int index);

    // Pickers, mail, popovers (UIDriverMedia.cpp), acting on the newest one showing.
    bool pickImage(std::shared_ptr<pf::Image> image, std::shared_ptr<pf::Image> edited = nullptr);
    bool cancelImagePicker();
    bool finishMail(pf::MailComposeResult result);
    // A tap on the newest popover's backdrop, outside its box, through the window.
    bool tapOutsidePopover();

    // Players (UIDriverPlayers.cpp): what a stream or its user does, on the newest movie
    // player, movie screen or audio-visual item alive; false when there is none.
    bool setMovieLoadState(unsigned loadState);
    bool setMoviePlaybackState(pf::MoviePlaybackState state);
    bool setMovieDuration(double seconds);
    bool finishMovie(pf::MovieFinishReason reason);
    bool setMovieFullscreen(bool on);
    // The Done button of the newest movie screen on screen.
    bool tapMovieDone();
    bool makePlayerItemReady(double durationSeconds);
    bool failPlayerItem();
    bool setPlayerItemLoadedRange(double startSeconds, double durationSeconds);
    bool playItemToEnd();

    // The duration of the last animation that changed the view; -1 when none did.
    static double lastAnimationDuration(const pf::View& view);

    // A finger down in a given window, past whatever lies above it (the keyboard).
    pf::View* touchDownIn(pf::Window& window, pf::Point windowPoint);

private:
    // The finger lifts at a point, or is taken off without one (cancelled).
    void endTouch(std::optional<pf::Point> liftedAt);
    // Down at the view's centre, held on the clock when a hold is given, then up; true when
    // the touch reached the view.
    bool press(const pf::View& view, std::optional<double> holdSeconds);
    // The window a touch on the view goes through: the driver's or the keyboard's.
    pf::Window* windowFor(const pf::View& view) const;

    std::shared_ptr<pf::Window> m_window;
    std::shared_ptr<pf::Window> m_touchWindow;
    std::shared_ptr<pf::Touch> m_touch;
    bool m_onKeys = false; // the finger is on the system keyboard
    double m_step = 0;
    bool m_scoped = false;
    std::weak_ptr<pf::View> m_scope;
};

} // namespace tk
