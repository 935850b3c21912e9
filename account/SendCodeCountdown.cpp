#include "account/SendCodeCountdown.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <string>

namespace {

std::string sendCodeTitle(int seconds) { return "发送验证码(" + std::to_string(seconds) + ")"; }

} // namespace

SendCodeCountdown::~SendCodeCountdown() { stop(); }

void SendCodeCountdown::setButton(std::shared_ptr<pf::Button> button) {
    m_button = std::move(button);
    if (!m_button) return;
    m_button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    m_button->titleLabel()->setMinimumScaleFactor(kMinimumTitleScale);
}

void SendCodeCountdown::start(std::function<void()> tick) {
    m_seconds = kSeconds;
    stop();
    m_timer =
        pf::Environment::current().runLoop().scheduleTimer(1.0, true, [tick = std::move(tick)](pf::Timer&) { tick(); });
}

bool SendCodeCountdown::tick() {
    if (m_seconds == 1) return false;
    --m_seconds;
    m_button->setTitle(sendCodeTitle(m_seconds), pf::ControlState::Disabled);
    return true;
}

void SendCodeCountdown::finish() {
    stop();
    m_seconds = kSeconds;
    m_button->setEnabled(true);
    m_button->setTitle("发送验证码");
}

void SendCodeCountdown::reset() {
    finish();
    m_button->setTitle(sendCodeTitle(kSeconds), pf::ControlState::Disabled);
}

void SendCodeCountdown::stop() {
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
}
