#include "platform/ui/TextView.h"

#include "platform/ui/TextMetric.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kTextInset = 8;
} // namespace

TextView::TextView(Token token, const Rect& frame) : ScrollView(token, frame) {
    setBackgroundColor(Color::whiteColor());
}

TextView::~TextView() = default;

std::shared_ptr<TextView> TextView::create(const Rect& frame) { return std::make_shared<TextView>(Token{}, frame); }

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    m_delegate = d;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
}

void TextView::setText(std::string text) {
    m_buffer.setText(std::move(text));
    updateContentSize();
}

void TextView::setFont(const Font& f) {
    m_font = f;
    updateContentSize();
}

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    updateContentSize();
}

void TextView::updateContentSize() {
    const double width = bounds().width();
    const Size text = TextMetric::layout(m_buffer.text(), m_font, std::max(0.0, width - 2 * kTextInset)).size;
    setContentSize({width, text.height + 2 * kTextInset});
}

void TextView::setEditable(bool on) {
    m_editable = on;
    if (!on && isFirstResponder()) resignFirstResponder();
}

bool TextView::becomeFirstResponder() { return startEditing(); }

bool TextView::resignFirstResponder() { return stopEditing(); }

bool TextView::shouldBeginEditing() {
    auto d = liveDelegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing() {
    if (auto d = liveDelegate()) d->textViewDidBeginEditing(*this);
}

bool TextView::shouldEndEditing() {
    auto d = liveDelegate();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didEndEditing() {
    if (auto d = liveDelegate()) d->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = liveDelegate();
    return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
}

void TextView::didChangeText() {
    updateContentSize();
    if (auto d = liveDelegate()) d->textViewDidChange(*this);
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event) {
    if (m_editable && !touches.empty() && pointInside(touches.anyObject().locationInView(this), event)) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::willMoveToWindow(Window* newWindow) {
    if (!newWindow) stopEditingOnLeavingWindow();
}

std::string TextView::dumpAttributes() const {
    std::string out = ScrollView::dumpAttributes();
    if (!m_editable) out += " not-editable";
    if (m_editing) out += " editing";
    return out;
}

} // namespace pf
