#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace pf {
class Button;
class TextView;
class TextViewDelegate;
} // namespace pf

// The pieces of a comment bar that every comment screen draws alike: the field, the grey hint
// laid over it while it is empty, and the grey send button.
namespace comment_input {

std::shared_ptr<pf::TextView> field(const pf::Rect& frame, const std::string& name, double fontSize,
                                    const std::shared_ptr<pf::TextViewDelegate>& delegate);
// Named "promptTextView"; it takes no touches, so taps reach the field under it.
std::shared_ptr<pf::TextView> hint(const pf::Rect& frame, const std::string& text, double fontSize);
// Titled "发送"; the screen adds its own target.
std::shared_ptr<pf::Button> sendButton(const pf::Rect& frame, const std::string& name);

} // namespace comment_input
