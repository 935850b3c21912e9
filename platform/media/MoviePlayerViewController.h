#pragma once
// The movie player screen: a controller whose view shows its own movie player, full size,
// with the player's full-screen controls. It starts playing when it first appears (unless the
// player should not autoplay). When playback finishes, for any reason, the screen
// dismisses itself (animated) if it is presented; done() is the user's Done button.
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>

namespace pf {

class MoviePlayerViewController : public ViewController {
public:
    MoviePlayerViewController(Token token, const std::string& url);
    ~MoviePlayerViewController() override;
    static std::shared_ptr<MoviePlayerViewController> initWithContentURL(const std::string& url);
    // A subclass made with its own arguments; wired as initWithContentURL wires its screen.
    template <class T, class... Args>
    static std::shared_ptr<T> make(const std::string& url, Args&&... args) {
        auto c = std::make_shared<T>(Token{}, url, std::forward<Args>(args)...);
        c->observeOwnPlayer();
        return c;
    }

    const MoviePlayerControllerPtr& moviePlayer() const { return m_player; }

    // The user ends playback: the player stops and reports that the user exited.
    void done();

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void observeOwnPlayer();
    void playerDidFinish();

    MoviePlayerControllerPtr m_player;
    bool m_autoplayed = false; // playback starts by itself on the first appearance only
};

using MoviePlayerViewControllerPtr = std::shared_ptr<MoviePlayerViewController>;

} // namespace pf
