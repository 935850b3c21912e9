#include "platform/ui/TextView.h"

#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <cmath>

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

TextLayout TextView::textLayout() const {
    return TextMetric::layout(m_buffer.text(), m_font, std::max(0.0, bounds().width() - 2 * kTextInset));
}

double TextView::lineOrigin(const TextLayout& layout, size_t line) const {
    const double room = std::max(0.0, bounds().width() - 2 * kTextInset) - layout.widths[line];
    if (m_alignment == TextAlignment::Center) return room / 2;
    return m_alignment == TextAlignment::Right ? room : 0;
}

Point TextView::caretPoint() const {
    const auto layout = textLayout();
    if (layout.lines.empty()) return {kTextInset, kTextInset};
    const std::string& text = m_buffer.text();
    const auto characters = TextMetric::characters(text);
    const size_t n = std::min(charactersBeforeCursor(), characters.size());
    const size_t cursor = n > 0 ? characters[n - 1].end : 0;
    size_t line = 0;
    while (line + 1 < layout.starts.size() && layout.starts[line + 1] <= cursor) ++line;
    const double before =
        TextMetric::width(std::string_view(text).substr(layout.starts[line], cursor - layout.starts[line]), m_font);
    const double room = std::max(0.0, bounds().width() - 2 * kTextInset);
    return {kTextInset + std::min(lineOrigin(layout, line) + before, room),
            kTextInset + static_cast<double>(line) * TextMetric::lineHeight(m_font.size)};
}

void TextView::updateContentSize() {
    const double width = bounds().width();
    const Size text = textLayout().size;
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
    const Point at = touches.empty() ? Point{} : touches.anyObject().locationInView(this);
    if (m_editable && !touches.empty() && pointInside(at, event)) {
        if (!isEditing()) {
            becomeFirstResponder();
            return;
        }
        const auto layout = textLayout();
        if (layout.lines.empty()) return;
        const double row = std::floor((at.y - kTextInset) / TextMetric::lineHeight(m_font.size));
        const auto line = static_cast<size_t>(std::clamp(row, 0.0, static_cast<double>(layout.lines.size() - 1)));
        const double x = at.x - kTextInset - lineOrigin(layout, line);
        const size_t offset = layout.starts[line] + TextMetric::offsetAt(layout.lines[line], m_font, x);
        putCursorAfter(TextMetric::characters(std::string_view(m_buffer.text()).substr(0, offset)).size());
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
