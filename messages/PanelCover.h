#pragma once
// The tablet lists open a row as a panel over a half-black cover on the key window: a tap on
// the cover closes, the panel fades in over it, and cover and panels fade away together.
#include "platform/Forward.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PanelCover {
inline constexpr double kFadeDuration = 0.2;

// A new cover over `frame` of the key window (none without one); a tap on it calls onTap.
std::shared_ptr<pf::View> lay(const std::string& name, const pf::Rect& frame, std::function<void()> onTap);
// Brings a panel laid transparent to full opacity.
void fadeIn(const std::shared_ptr<pf::View>& panel);
// Fades the views out together and takes them away; those already gone are passed over.
void fadeAway(std::vector<std::weak_ptr<pf::View>> views);
} // namespace PanelCover
