#pragma once
// The browser view: a page on 127.0.0.1 (never another address) showing the drawn screen at
// its size, its changes pushed on one stream as they happen, and turning the mouse, touches
// and keys into input: the finger's down, moves and up as they come, typing (an input
// method's text too) to the focused input; buttons go back, wait, set the network, switch
// between phone and tablet, and show the screen dump. When the program is gone the page says
// so, and loads itself again once the program is back on its port; a page that only lost its
// stream takes the same program up again.
//
// The HTTP server answers on its own threads, but everything touching the application is
// handed to the main thread, which runs it in serve() between turns of its run loop. A
// request not served in time is answered 503 and its work withdrawn.
//
// Only requests at 127.0.0.1, localhost or [::1] that carry the view's key are answered: the
// address printed has it, and the page opened there keeps it in a cookie. The key is kept in
// the home, readable by its user only, so that a program started again has the same.
#include <chrono>
#include <memory>
#include <string>

namespace app {

class Console;

class BrowserView {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr std::chrono::milliseconds kAnswerWithin{30000};

    // Listening on 127.0.0.1:port (0: a free port), its key kept in the home folder; nullptr
    // and the reason when it cannot listen.
    static std::unique_ptr<BrowserView> start(int port, const std::string& home, std::string& error,
                                              std::chrono::milliseconds answerWithin = kAnswerWithin);
    explicit BrowserView(Token);
    ~BrowserView();
    BrowserView(const BrowserView&) = delete;
    BrowserView& operator=(const BrowserView&) = delete;

    // The page's address with its key, and whether the key is kept for the next start (false:
    // the home could not keep it).
    std::string address() const;
    bool keepsToken() const;
    int port() const;

    // Readable while the main thread has work for the view: the run loop's wait ends on it.
    // serve() empties it.
    int wakeDescriptor() const;
    // Runs the requests waiting, on the calling (main) thread.
    void serve(Console& console);
    // Sends the pages a frame when the screen changed (main thread; call it every turn of the
    // run loop: it draws at most once a display frame, and only while a page watches).
    void pushFrame();
    // How soon a frame held back to keep to the pace is due (infinity for none): the loop
    // should turn by then.
    double secondsToNextFrame() const;
    // Whether the page asked to switch device (the session then ends).
    bool hasDeviceRequest();
    // The device the page asked to switch to ("phone" or "tablet"), taken once; "" for none.
    std::string takeDeviceRequest();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace app
