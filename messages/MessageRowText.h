#pragma once
// How the letter and like rows write what the server sent.
#include <string>

namespace MessageRowText {
// A text holding backslash-u is read back from its escaped form (empty when that fails); any
// other text is shown as it is.
std::string shown(const std::string& text);
// "HH:mm" for a server time of today, "MM-dd" for another day.
std::string time(const std::string& serverTime);
} // namespace MessageRowText
