#pragma once
// Where the system keyboard's keys lie, for drawing them and for the finger that taps them.
// Three pages as a phone has them: letters (shift for capitals), digits and punctuation,
// and a pad of digits alone for number fields on the phone (a tablet opens its digits page
// instead). Each key reaches half a gap beyond its drawn edge, so a finger between two
// keys still types one.
#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace pf {

enum class KeyboardPage { Letters, Digits, NumberPad };

struct KeyboardKey {
    enum class Kind { Character, Shift, Delete, Return, Space, ToDigits, ToLetters };
    Kind kind = Kind::Character;
    std::string label; // what the key shows; a character key types it
    Rect rect;         // drawn, in screen points
    Rect reach;        // where a finger takes it
};

struct KeyboardLayout {
    KeyboardPage page = KeyboardPage::Letters;
    bool shifted = false;
    std::vector<KeyboardKey> keys;

    // `extraKey` is the pad's bottom-left key ("" for none); `returnTitle` the return key's.
    static KeyboardLayout of(const Rect& frame, KeyboardPage page, bool shifted, const std::string& extraKey,
                             const std::string& returnTitle);
    // The key under a point, or nullptr.
    const KeyboardKey* keyAt(Point p) const;
};

} // namespace pf
