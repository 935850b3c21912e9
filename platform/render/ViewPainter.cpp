#include "platform/render/ViewPainter.h"

#include "platform/render/Canvas.h"
#include "platform/render/DialogLayout.h"
#include "platform/render/FontFace.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RoundedImageView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace pf {

namespace {

const Color kTint = Color::rgb(0, 122, 255);
const Color kPlaceholderFill = Color::rgb(238, 238, 238);
const Color kPlaceholderLine = Color::rgb(187, 187, 187);
const Color kPlaceholderText = Color::rgb(136, 136, 136);
const Color kFaintText = Color::rgb(179, 179, 179);
const Color kHairline = Color::rgb(204, 204, 204);
constexpr double kTextViewInset = 8; // the text view's own inset around its text
constexpr double kCellSeparatorInset = 15;

void fillCircle(Canvas& c, Point centre, double diameter, const Color& color, double a) {
    c.fillRoundedRect({centre.x - diameter / 2, centre.y - diameter / 2, diameter, diameter}, diameter / 2, color, a);
}

// A one-line text centred in a box.
void centredText(TextPainter& t, const std::string& text, const Font& font, const Rect& box, const Color& color,
                 double a) {
    t.drawLines({text}, font, box, TextAlignment::Center, true, color, a);
}

} // namespace

ViewPainter::ViewPainter(Canvas& canvas, FontFace& face) : m_canvas(canvas), m_text(canvas, face) {}

void ViewPainter::paint(const View& v, Point origin, double inheritedAlpha) {
    if (v.isHidden() || v.alpha() < 0.01) return;
    const double a = inheritedAlpha * std::min(v.alpha(), 1.0);
    const Rect r{origin, v.frame().size};
    if (v.clipsToBounds() && !m_canvas.isVisible(r)) return;
    const double radius = v.layer().cornerRadius();
    CornerMask corners = kAllCorners;
    if (const auto* rounded = dynamic_cast<const RoundedImageView*>(&v)) corners = rounded->roundedCorners();
    if (!v.backgroundColor().isClear()) m_canvas.fillRoundedRect(r, radius, v.backgroundColor(), a, corners);
    if (v.clipsToBounds()) m_canvas.pushClip(r, radius, corners);
    paintContent(v, r, a);
    const Point inner{r.x() - v.bounds().x(), r.y() - v.bounds().y()};
    for (const auto& sub : v.subviews()) paint(*sub, {inner.x + sub->frame().x(), inner.y + sub->frame().y()}, a);
    if (v.clipsToBounds()) m_canvas.popClip();
    paintCellSeparator(v, r, a);
    const Layer& layer = v.layer();
    if (layer.borderWidth() > 0) m_canvas.strokeRoundedRect(r, radius, layer.borderWidth(), layer.borderColor(), a);
}

void ViewPainter::paintContent(const View& v, const Rect& r, double a) {
    if (dynamic_cast<const Button*>(&v)) return paintButton(v, r, a);
    if (dynamic_cast<const TextField*>(&v)) return paintTextField(v, r, a);
    if (dynamic_cast<const Label*>(&v)) return paintLabel(v, r, a);
    if (dynamic_cast<const TextView*>(&v)) return paintTextView(v, r, a);
    if (dynamic_cast<const RichTextLabel*>(&v)) return paintRichText(v, r, a);
    // The page belongs to the web view's scroll view, so a background given to that scroll view
    // lies under the text rather than over it.
    if (const auto* web = dynamic_cast<const WebView*>(v.superview()); web && web->scrollView().get() == &v)
        return paintWebPage(*web, r, a);
    if (dynamic_cast<const ImageView*>(&v)) return paintImageView(v, r, a);
    if (dynamic_cast<const TableViewCell*>(&v)) return paintCell(v, r, a);
    paintControl(v, r, a);
}

void ViewPainter::paintPicture(const Image& image, const Rect& box, double a) {
    if (image.isMissing()) return paintPlaceholder(image, box, a);
    m_canvas.drawImage(image, box, a);
}

void ViewPainter::paintPlaceholder(const Image& image, const Rect& box, double a) {
    if (box.isEmpty()) return;
    m_canvas.fillRect(box, kPlaceholderFill, a);
    m_canvas.strokeRoundedRect(box, 0, 0.5, kPlaceholderLine, a);
    const double size = std::clamp(box.height() * 0.6, 4.0, 10.0);
    const Font font = Font::systemFont(size);
    const auto lines = TextMetric::layout(image.name(), font, box.width() - 2, 0, LineBreakMode::CharWrap).lines;
    m_text.drawLines(lines, font, box.insetBy(1, 1), TextAlignment::Center, true, kPlaceholderText, a, 0,
                     LineBreakMode::Clip);
}

void ViewPainter::paintButton(const View& v, const Rect& r, double a) {
    const auto& b = static_cast<const Button&>(v);
    if (auto bg = b.currentBackgroundImage()) paintPicture(*bg, r, a);
    const Rect content = insetRect(r, b.contentEdgeInsets());
    const std::string title = b.currentTitle();
    auto image = b.currentImage();
    Size is;
    if (image) {
        const double side = std::min(content.height(), title.empty() ? content.width() : content.height());
        is = image->isMissing() ? Size{side, side} : image->size();
        // As on the phone platform, a picture larger than the content area shrinks to fit it
        // whole, its aspect kept; a smaller one keeps its size.
        if (is.width > 0 && is.height > 0 && (is.width > content.width() || is.height > content.height())) {
            const double k = std::max(0.0, std::min(content.width() / is.width, content.height() / is.height));
            is = {is.width * k, is.height * k};
        }
    }
    const Font font = b.titleLabel()->fontToFit(title, std::max(0.0, content.width() - is.width));
    Size ts = title.empty() ? Size{} : TextMetric::size(title, font);
    ts.width = std::min(ts.width, std::max(0.0, content.width() - is.width));
    const double total = is.width + ts.width;
    const auto h = b.contentHorizontalAlignment();
    const auto vAlign = b.contentVerticalAlignment();
    double x = content.midX() - total / 2;
    if (h == ContentHorizontalAlignment::Left) x = content.minX();
    if (h == ContentHorizontalAlignment::Right) x = content.maxX() - total;
    auto top = [&](double height) {
        if (vAlign == ContentVerticalAlignment::Top) return content.minY();
        if (vAlign == ContentVerticalAlignment::Bottom) return content.maxY() - height;
        return content.midY() - height / 2;
    };
    // Insets move a part by what they take off its side (half of it while centred).
    auto shift = [&](const EdgeInsets& e) {
        const double k = h == ContentHorizontalAlignment::Left || h == ContentHorizontalAlignment::Right ? 1 : 0.5;
        const double dx = h == ContentHorizontalAlignment::Right ? -e.right * k : (e.left - e.right) * k;
        const double dy = vAlign == ContentVerticalAlignment::Center || vAlign == ContentVerticalAlignment::Fill
                              ? (e.top - e.bottom) / 2
                              : (vAlign == ContentVerticalAlignment::Top ? e.top : -e.bottom);
        return Point{dx, dy};
    };
    if (image) {
        Rect ir{x, top(is.height), is.width, is.height};
        if (h == ContentHorizontalAlignment::Fill && vAlign == ContentVerticalAlignment::Fill && title.empty()) {
            ir = content;
        }
        const Point d = shift(b.imageEdgeInsets());
        paintPicture(*image, ir.offsetBy(d.x, d.y), a);
    } else if (title.empty() && b.buttonType() != ButtonType::Custom && b.buttonType() != ButtonType::System) {
        // The platform's small round info and add buttons.
        const double d = std::min({22.0, content.width(), content.height()});
        const Rect circle{content.midX() - d / 2, content.midY() - d / 2, d, d};
        const Color tint = b.buttonType() == ButtonType::InfoLight ? Color::whiteColor() : kTint;
        m_canvas.strokeRoundedRect(circle, d / 2, 1.5, tint, a);
        centredText(m_text, b.buttonType() == ButtonType::ContactAdd ? "+" : "i", Font::boldSystemFont(d * 0.6), circle,
                    tint, a);
    }
    if (!title.empty()) {
        const Point d = shift(b.titleEdgeInsets());
        const Rect tr = Rect{x + is.width, top(ts.height), ts.width, ts.height}.offsetBy(d.x, d.y);
        const Color shadow = b.titleShadowColor(b.state());
        if (!shadow.isClear()) {
            m_text.drawLines({title}, font, tr.offsetBy(0, -1), TextAlignment::Center, true, shadow, a);
        }
        m_text.drawLines({title}, font, tr, TextAlignment::Center, true, b.currentTitleColor(), a);
    }
}

void ViewPainter::paintLabel(const View& v, const Rect& r, double a) {
    const auto& l = static_cast<const Label&>(v);
    if (l.text().empty()) return;
    const Font font = l.displayFont();
    const auto lines = l.displayLines();
    Color color = l.textColor();
    if (l.isHighlighted() && !l.highlightedTextColor().isClear()) color = l.highlightedTextColor();
    if (!l.isEnabled()) color = color.withAlpha(color.alpha * 0.5);
    auto mode = l.lineBreakMode();
    if (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap) mode = LineBreakMode::Clip;
    if (!l.shadowColor().isClear()) {
        const Size o = l.shadowOffset();
        m_text.drawLines(lines, font, r.offsetBy(o.width, o.height), l.textAlignment(), true, l.shadowColor(), a,
                         l.lineSpacing(), mode);
    }
    m_text.drawLines(lines, font, r, l.textAlignment(), true, color, a, l.lineSpacing(), mode);
}

void ViewPainter::paintCaret(const Rect& line, double a) {
    m_canvas.fillRect({line.x(), line.y() + 1, 2, std::max(0.0, line.height() - 2)}, kTint, a);
}

void ViewPainter::paintTextField(const View& v, const Rect& r, double a) {
    const auto& f = static_cast<const TextField&>(v);
    switch (f.borderStyle()) {
    case TextBorderStyle::RoundedRect:
        if (f.backgroundColor().isClear()) m_canvas.fillRoundedRect(r, 5, Color::whiteColor(), a);
        m_canvas.strokeRoundedRect(r, 5, 0.5, kHairline, a);
        break;
    case TextBorderStyle::Line: m_canvas.strokeRoundedRect(r, 0, 1, Color::black(), a); break;
    case TextBorderStyle::Bezel: m_canvas.strokeRoundedRect(r, 0, 1, Color::gray(), a); break;
    case TextBorderStyle::None: break;
    }
    const Point origin{r.x() - f.bounds().x(), r.y() - f.bounds().y()};
    const Rect box = f.textRect().offsetBy(origin.x, origin.y);
    if (f.isClearButtonVisible()) {
        const double d = std::min(19.0, r.height());
        const Point centre{box.maxX() + 6 + d / 2, r.midY()};
        fillCircle(m_canvas, centre, d, kFaintText, a);
        centredText(m_text, "\u00d7", Font::boldSystemFont(d * 0.8), {centre.x - d / 2, centre.y - d / 2, d, d},
                    Color::whiteColor(), a);
    }
    const bool placeholder = !f.hasText();
    const std::string shown = f.displayText();
    const Font font = f.font();
    // While editing the end of the text stays in view.
    const auto mode = f.isEditing() ? LineBreakMode::TruncateHead : LineBreakMode::TruncateTail;
    m_text.drawLines({shown}, font, box, f.textAlignment(), true, placeholder ? kFaintText : f.textColor(), a, 0, mode);
    if (f.isEditing()) {
        const double lh = TextMetric::lineHeight(font.size);
        paintCaret({std::min(origin.x + f.caretX(), r.maxX() - 2), box.midY() - lh / 2, 2, lh}, a);
    }
}

void ViewPainter::paintTextView(const View& v, const Rect& r, double a) {
    const auto& t = static_cast<const TextView&>(v);
    const double width = std::max(0.0, r.width() - 2 * kTextViewInset);
    const auto layout = TextMetric::layout(t.text(), t.font(), width);
    const double lh = TextMetric::lineHeight(t.font().size);
    const Rect box{r.x() - t.bounds().x() + kTextViewInset, r.y() - t.bounds().y() + kTextViewInset, width,
                   std::max(layout.size.height, lh)};
    m_text.drawLines(layout.lines, t.font(), box, t.textAlignment(), false, t.textColor(), a, 0, LineBreakMode::Clip);
    if (t.isEditing()) {
        const Point caret = t.caretPoint();
        paintCaret({r.x() - t.bounds().x() + caret.x, r.y() - t.bounds().y() + caret.y, 2, lh}, a);
    }
}

void ViewPainter::paintRichText(const View& v, const Rect& r, double a) {
    const auto& l = static_cast<const RichTextLabel&>(v);
    const Font font = l.font();
    for (const auto& p : l.pieces()) {
        const Rect box = p.rect.offsetBy(r.x(), r.y());
        if (!p.imageName.empty() || p.text.empty()) {
            // A face picture: a square of the font size in the middle of its line box.
            const double side = std::min(box.width(), box.height());
            const Rect square{box.midX() - side / 2, box.midY() - side / 2, side, side};
            if (!p.imageName.empty()) paintPicture(*Image::named(p.imageName), square, a);
            continue;
        }
        m_text.drawLine(p.text, font, box.origin, p.color, a);
        if (p.link) m_canvas.fillRect({box.x(), box.maxY() - 1.5, box.width(), 1}, p.color, a);
    }
}

void ViewPainter::paintWebPage(const WebView& w, const Rect& r, double a) {
    const Font font = Font::systemFont(w.pageFontSize());
    const Point offset = w.scrollView() ? w.scrollView()->contentOffset() : Point{};
    m_canvas.pushClip(r);
    for (const WebView::PageRun& run : w.pageRuns()) {
        const Point at{r.x() + run.rect.x() - offset.x, r.y() + run.rect.y() - offset.y};
        if (at.y > r.maxY() || at.y + run.rect.height() < r.y()) continue;
        const bool link = !run.href.empty();
        const Color color = link ? WebView::linkColor() : w.pageTextColor();
        m_text.drawLine(run.text, font, at, color, a);
        // Under the text's foot, as a browser underlines a link.
        if (link) m_canvas.fillRect({at.x, at.y + run.rect.height() - 1.5, run.rect.width(), 1}, color, a);
    }
    m_canvas.popClip();
}

void ViewPainter::paintImageView(const View& v, const Rect& r, double a) {
    const auto& iv = static_cast<const ImageView&>(v);
    ImagePtr image = iv.isHighlighted() && iv.highlightedImage() ? iv.highlightedImage() : iv.currentImage();
    if (!image) return;
    if (image->isMissing()) return paintPlaceholder(*image, r, a);
    m_canvas.drawImage(*image, ImageView::placedPicture(image->size(), r, v.contentMode()), a);
}

void ViewPainter::paintCell(const View& v, const Rect& r, double a) {
    const auto& cell = static_cast<const TableViewCell&>(v);
    if ((cell.isSelected() || cell.isHighlighted()) && cell.selectionStyle() != TableViewCellSelectionStyle::None &&
        !cell.selectedBackgroundView()) {
        m_canvas.fillRect(r, Color::rgb(217, 217, 217), a);
    }
    if (cell.accessoryView()) return;
    const Rect mark{r.maxX() - 15 - 20, r.midY() - 11, 20, 22};
    switch (cell.accessoryType()) {
    case TableViewCellAccessoryType::DisclosureIndicator:
        centredText(m_text, ">", Font::systemFont(17), mark, Color::rgb(199, 199, 204), a);
        break;
    case TableViewCellAccessoryType::Checkmark:
        centredText(m_text, "\u221a", Font::boldSystemFont(17), mark, kTint, a);
        break;
    case TableViewCellAccessoryType::DetailDisclosureButton:
        m_canvas.strokeRoundedRect({mark.x(), mark.midY() - 10, 20, 20}, 10, 1.5, kTint, a);
        centredText(m_text, "i", Font::boldSystemFont(13), {mark.x(), mark.midY() - 10, 20, 20}, kTint, a);
        break;
    case TableViewCellAccessoryType::None: break;
    }
}

void ViewPainter::paintCellSeparator(const View& v, const Rect& r, double a) {
    if (!dynamic_cast<const TableViewCell*>(&v)) return;
    const auto* table = dynamic_cast<const TableView*>(v.superview());
    if (!table || table->separatorStyle() == TableViewCellSeparatorStyle::None) return;
    const double line = 1 / m_canvas.scale();
    m_canvas.fillRect({r.x() + kCellSeparatorInset, r.maxY() - line, r.width() - kCellSeparatorInset, line},
                      table->separatorColor(), a);
}

void ViewPainter::paintControl(const View& v, const Rect& r, double a) {
    if (const auto* s = dynamic_cast<const Switch*>(&v)) {
        const Rect pill{r.x(), r.y(), 51, 31};
        if (s->isOn()) {
            m_canvas.fillRoundedRect(pill, 15.5, s->onTintColor(), a);
        } else {
            m_canvas.fillRoundedRect(pill, 15.5, Color::whiteColor(), a);
            m_canvas.strokeRoundedRect(pill, 15.5, 1.5, Color::rgb(229, 229, 229), a);
        }
        const Point knob{s->isOn() ? pill.maxX() - 15.5 : pill.minX() + 15.5, pill.midY()};
        fillCircle(m_canvas, knob, 27, Color::whiteColor(), a);
        m_canvas.strokeRoundedRect({knob.x - 13.5, knob.y - 13.5, 27, 27}, 13.5, 0.5, kHairline, a);
        return;
    }
    if (const auto* s = dynamic_cast<const Slider*>(&v)) {
        const double range = s->maximumValue() - s->minimumValue();
        const double f = range > 0 ? std::clamp((s->value() - s->minimumValue()) / range, 0.0, 1.0) : 0;
        const double d = std::min(28.0, r.height());
        const double cx = r.x() + d / 2 + f * std::max(0.0, r.width() - d);
        m_canvas.fillRoundedRect({r.x(), r.midY() - 1, cx - r.x(), 2}, 1, s->minimumTrackTintColor(), a);
        m_canvas.fillRoundedRect({cx, r.midY() - 1, r.maxX() - cx, 2}, 1, s->maximumTrackTintColor(), a);
        fillCircle(m_canvas, {cx, r.midY()}, d, Color::whiteColor(), a);
        m_canvas.strokeRoundedRect({cx - d / 2, r.midY() - d / 2, d, d}, d / 2, 0.5, kHairline, a);
        return;
    }
    if (const auto* p = dynamic_cast<const ProgressView*>(&v)) {
        const double h = std::min(2.0, r.height());
        const Rect track{r.x(), r.midY() - h / 2, r.width(), h};
        m_canvas.fillRect(track, p->trackTintColor(), a);
        m_canvas.fillRect({track.x(), track.y(), track.width() * std::clamp(p->progress(), 0.0, 1.0), h},
                          p->progressTintColor(), a);
        return;
    }
    if (const auto* p = dynamic_cast<const PageControl*>(&v)) {
        const int n = p->numberOfPages();
        if (n <= 0 || (n == 1 && p->hidesForSinglePage())) return;
        const double step = 16;
        const double x0 = r.midX() - (n - 1) * step / 2;
        for (int i = 0; i < n; ++i) {
            const Color c = i == p->currentPage() ? p->currentPageIndicatorTintColor() : p->pageIndicatorTintColor();
            fillCircle(m_canvas, {x0 + i * step, r.midY()}, 7, c, a);
        }
        return;
    }
    if (const auto* ai = dynamic_cast<const ActivityIndicatorView*>(&v)) {
        if (!ai->isAnimating() && ai->hidesWhenStopped()) return;
        const bool large = ai->style() == ActivityIndicatorStyle::WhiteLarge;
        Color c = ai->color();
        if (c.isClear()) c = ai->style() == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor();
        const double d = large ? 37 : 20;
        const double dot = d / 6;
        for (int i = 0; i < 8; ++i) {
            const double angle = i * std::numbers::pi / 4;
            const Point centre{r.midX() + std::cos(angle) * (d - dot) / 2, r.midY() + std::sin(angle) * (d - dot) / 2};
            fillCircle(m_canvas, centre, dot, c, a * (0.3 + 0.7 * i / 7));
        }
        return;
    }
    if (const auto* b = dynamic_cast<const BadgeView*>(&v)) {
        const double radius = r.height() / 2;
        m_canvas.fillRoundedRect(r, radius, b->insetColor(), a);
        if (b->hasFrame()) m_canvas.strokeRoundedRect(r, radius, 2 * b->scale(), b->frameColor(), a);
        centredText(m_text, b->text(), Font::boldSystemFont(12 * b->scale()), r, b->textColor(), a);
        return;
    }
}

void ViewPainter::paintKeyboard(const Rect& frame, const KeyboardLayout& layout) {
    using Kind = KeyboardKey::Kind;
    m_canvas.fillRect(frame, Color::rgb(209, 213, 219));
    const Color plain = Color::whiteColor();
    const Color function = Color::rgb(172, 179, 188);
    for (const auto& key : layout.keys) {
        const bool character = key.kind == Kind::Character || key.kind == Kind::Space;
        const bool lit = key.kind == Kind::Shift && layout.shifted;
        m_canvas.fillRoundedRect(key.rect, 5, character || lit ? plain : function);
        const bool word = key.kind == Kind::Space || key.kind == Kind::Return || key.kind == Kind::ToDigits ||
                          key.kind == Kind::ToLetters;
        const double size = std::clamp(key.rect.height() * (word ? 0.38 : 0.5), 8.0, 24.0);
        centredText(m_text, key.label, Font::systemFont(size), key.rect, Color::black(), 1);
    }
}

void ViewPainter::paintDialog(const SystemDialog& dialog, Size screen) {
    m_canvas.fillRect({0, 0, screen.width, screen.height}, Color::black(), 0.4);
    const DialogLayout l = DialogLayout::of(dialog, screen);
    const Color panel = Color::rgb(248, 248, 248);
    m_canvas.fillRoundedRect(l.panel, 12, panel);
    const auto* sheet = dynamic_cast<const ActionSheet*>(&dialog);
    const int cancel = dialog.cancelButtonIndex();
    if (!l.title.isEmpty()) {
        const Font font = l.sheet ? Font::systemFont(13) : Font::boldSystemFont(17);
        const auto lines = TextMetric::layout(dialog.title(), font, l.title.width()).lines;
        m_text.drawLines(lines, font, l.title, TextAlignment::Center, true, l.sheet ? Color::gray() : Color::black(),
                         1);
    }
    if (const auto* alert = dynamic_cast<const AlertView*>(&dialog); alert && !l.message.isEmpty()) {
        const Font font = Font::systemFont(13);
        const auto lines = TextMetric::layout(alert->message(), font, l.message.width()).lines;
        m_text.drawLines(lines, font, l.message, TextAlignment::Center, true, Color::black(), 1);
    }
    const double line = 1 / m_canvas.scale();
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const Rect& b = l.buttons[i];
        const int index = static_cast<int>(i);
        const bool isCancel = index == cancel;
        if (l.sheet && isCancel) {
            m_canvas.fillRoundedRect(b, 12, Color::whiteColor());
        } else {
            m_canvas.fillRect({b.x(), b.y(), b.width(), line}, kHairline);
            if (!l.sheet && b.x() > l.panel.x()) m_canvas.fillRect({b.x(), b.y(), line, b.height()}, kHairline);
        }
        const bool destructive = sheet && index == sheet->destructiveButtonIndex();
        const double size = l.sheet ? 20 : 17;
        const Font font = isCancel ? Font::boldSystemFont(size) : Font::systemFont(size);
        centredText(m_text, dialog.buttonTitleAtIndex(index), font, b.insetBy(8, 0),
                    destructive ? Color::rgb(255, 59, 48) : kTint, 1);
    }
}

} // namespace pf
