#pragma once
#include "platform/Forward.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

#include <memory>

// The owner's handlers hear the keyboard show and hide (and, given a third, change its frame)
// while the owner lives; the owner removes itself as observer when it goes.
template <class Owner>
void observeKeyboardShowAndHide(const std::shared_ptr<Owner>& owner, void (Owner::*willShow)(const pf::Notification&),
                                void (Owner::*willHide)(const pf::Notification&),
                                void (Owner::*willChangeFrame)(const pf::Notification&) = nullptr) {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<Owner> weak = owner;
    const auto observer = std::static_pointer_cast<const void>(owner);
    auto call = [weak](void (Owner::*handler)(const pf::Notification&)) {
        return [weak, handler](const pf::Notification& n) {
            if (auto me = weak.lock()) ((*me).*handler)(n);
        };
    };
    center.addObserver(observer, pf::Keyboard::kWillShowNotification, call(willShow));
    center.addObserver(observer, pf::Keyboard::kWillHideNotification, call(willHide));
    if (willChangeFrame)
        center.addObserver(observer, pf::Keyboard::kWillChangeFrameNotification, call(willChangeFrame));
}
