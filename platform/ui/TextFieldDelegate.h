#pragma once
// What a text field asks and tells its delegate. Every operation may be left out.
#include "platform/ui/TextBuffer.h"

#include <string>

namespace pf {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
    virtual void textFieldDidBeginEditing(TextField& textField) {}
    virtual bool textFieldShouldEndEditing(TextField& textField) { return true; }
    virtual void textFieldDidEndEditing(TextField& textField) {}
    // Typing, deleting and pasting replace `range` (UTF-16 units) of the current text with
    // `replacement` ("" for a deletion) only when this answers true.
    virtual bool textFieldShouldChangeCharactersInRange(TextField& textField, TextRange range,
                                                        const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& textField) { return true; }
    virtual bool textFieldShouldReturn(TextField& textField) { return true; }
};

} // namespace pf
