#include "platform/ui/TextView.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kMargin = 8;
} // namespace

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) { setBackgroundColor(Color::whiteColor()); }

TextView::~TextView() = default;

std::shared_ptr<TextView> TextView::create(const Rect& frame) { return std::make_shared<TextView>(frame); }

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
    const Size text = TextMetric::layout(m_buffer.text(), m_font, std::max(0.0, width - 2 * kMargin)).size;
    setContentSize({width, text.height + 2 * kMargin});
}

void TextView::setEditable(bool on) {
    m_editable = on;
    if (!on && isFirstResponder()) resignFirstResponder();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = sharedSelf<TextView>();
    if (!self) return false;
    if (auto d = liveDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    Keyboard& keyboard = Keyboard::shared();
    keyboard.beginHandover();
    const bool became = Responder::becomeFirstResponder();
    keyboard.endHandover();
    if (!became) return false;
    m_editing = true;
    m_buffer.setSelectedRange({m_buffer.length(), 0});
    if (auto d = liveDelegate()) d->textViewDidBeginEditing(*this);
    if (isFirstResponder()) keyboard.show(*this, m_inputView);
    return isFirstResponder();
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return Responder::resignFirstResponder();
    auto self = sharedSelf<TextView>();
    if (auto d = liveDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    if (!Responder::resignFirstResponder()) return false;
    m_editing = false;
    if (auto d = liveDelegate()) d->textViewDidEndEditing(*this);
    Keyboard::shared().hide(*this);
    return true;
}

void TextView::reloadInputViews() {
    if (isFirstResponder()) Keyboard::shared().show(*this, m_inputView);
}

void TextView::change(TextRange range, const std::string& replacement) {
    auto self = sharedSelf<TextView>();
    if (auto d = liveDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return;
    m_buffer.replace(range, replacement);
    updateContentSize();
    if (auto d = liveDelegate()) d->textViewDidChange(*this);
}

void TextView::insertText(const std::string& text) { change(m_buffer.selectedRange(), text); }

void TextView::deleteBackward() {
    const TextRange range = m_buffer.deletionRange();
    if (range.length == 0) return;
    change(range, "");
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event) {
    if (m_editable && !touches.empty() && pointInside(touches.anyObject().locationInView(this), event)) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::willMoveToWindow(Window* newWindow) {
    if (!newWindow && isFirstResponder()) {
        if (!resignFirstResponder()) {
            Responder::resignFirstResponder();
            m_editing = false;
            Keyboard::shared().hide(*this);
        }
    }
}

std::string TextView::dumpAttributes() const {
    std::string out = ScrollView::dumpAttributes();
    if (!m_editable) out += " not-editable";
    if (m_editing) out += " editing";
    return out;
}

} // namespace pf
