#pragma once
// The send-code button's countdown: disabled for a minute after a code request, its title
// counting the seconds down, enabled again at the end or when the request is refused.
#include "platform/Forward.h"

#include <functional>
#include <memory>

class SendCodeCountdown {
public:
    static constexpr int kSeconds = 60;
    static constexpr double kMinimumTitleScale = 0.5;

    SendCodeCountdown() = default;
    SendCodeCountdown(const SendCodeCountdown&) = delete;
    SendCodeCountdown& operator=(const SendCodeCountdown&) = delete;
    ~SendCodeCountdown();

    // The button's title shrinks to fit it: the send buttons are laid out too narrow for the seconds.
    void setButton(std::shared_ptr<pf::Button> button);
    // A full minute again, tick called every second.
    void start(std::function<void()> tick);
    // One second less; false once the last second has gone (the caller ends the countdown).
    bool tick();
    // Timer stopped, button enabled with its plain title.
    void finish();
    // finish(), and the disabled title back at the full minute.
    void reset();
    void stop();
    int seconds() const { return m_seconds; }

private:
    std::shared_ptr<pf::Button> m_button;
    std::shared_ptr<pf::Timer> m_timer;
    int m_seconds = kSeconds;
};
