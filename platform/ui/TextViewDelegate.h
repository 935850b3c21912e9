#pragma once
// What a text view asks and tells its delegate, besides the scroll reports it inherits.
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextBuffer.h"

#include <string>

namespace pf {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& textView) { return true; }
    virtual void textViewDidBeginEditing(TextView& textView) {}
    virtual bool textViewShouldEndEditing(TextView& textView) { return true; }
    virtual void textViewDidEndEditing(TextView& textView) {}
    // Typing (the return key types "\n"), deleting and pasting replace `range` (UTF-16 units)
    // with `replacement` only when this answers true.
    virtual bool textViewShouldChangeTextInRange(TextView& textView, TextRange range, const std::string& replacement) {
        return true;
    }
    // After each change the user made (never for text set in code).
    virtual void textViewDidChange(TextView& textView) {}
};

} // namespace pf
