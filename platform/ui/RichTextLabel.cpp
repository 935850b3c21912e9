#include "platform/ui/RichTextLabel.h"

#include "platform/foundation/LargePages.h"
#include "platform/foundation/Text.h"

#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

namespace pf {

namespace {

using Atom = RichTextLabel::Placed;
using AtomKind = RichTextLabel::Placed::Kind;

// What a character brings to a line at a font size. Every text repeats the same few hundred
// characters, so each is measured once per size and thread.
struct CharacterMetrics {
    double width = 0;
    bool closing = false;
    bool opening = false;
};

// Looked up by the character's bytes in place, without copying them into a key.
struct CharacterHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using CharacterTable = std::unordered_map<std::string, CharacterMetrics, CharacterHash, std::equal_to<>>;

// The table of one font size.
CharacterTable& characterTable(double size) {
    thread_local std::map<double, CharacterTable> bySize;
    return bySize[size];
}

const CharacterMetrics& characterMetrics(CharacterTable& known, std::string_view ch, double size) {
    constexpr size_t kKept = 8192; // a size's characters forgotten together past this many
    if (auto found = known.find(ch); found != known.end()) return found->second;
    if (known.size() >= kKept) known.clear();
    const auto clusters = TextMetric::clusters(ch, size);
    CharacterMetrics m;
    for (const auto& c : clusters) m.width += c.advance;
    if (!clusters.empty()) {
        m.closing = !clusters.front().emoji && TextMetric::isClosingMark(clusters.front().first);
        m.opening = !clusters.back().emoji && TextMetric::isOpeningMark(clusters.back().first);
    }
    return known.emplace(std::string(ch), m).first->second;
}

// At most as many atoms as the runs have bytes (a character has one at least), so room for
// them all is made at once: a long text's atoms are not moved from block to ever larger block.
// A short label keeps only what it uses.
constexpr size_t kReservedAtoms = 4096;

void reserveAtoms(std::vector<Atom>& atoms, const std::vector<RichTextRun>& runs) {
    size_t most = 0;
    for (const RichTextRun& run : runs) most += std::max<size_t>(run.text.size(), 1);
    if (most > kReservedAtoms) reserveLarge(atoms, most);
}

struct LinesHeight {
    int lines = 0;
    double height = 0;
};

// Lays the runs out at the width (none: one line per break) into `atoms`, one per character,
// picture and break, each placed one with its line and place on it; returns the number of lines
// and their height. A label and a measure share it, so a measured height is the shown one.
LinesHeight layOutRuns(const std::vector<RichTextRun>& runs, double size, double lineSpacing, double width,
                       std::vector<Atom>& atoms) {
    const double lineHeight = TextMetric::lineHeight(size);
    CharacterTable& known = characterTable(size);
    for (size_t r = 0; r < runs.size(); ++r) {
        const RichTextRun& run = runs[r];
        Atom atom;
        atom.run = static_cast<uint32_t>(r);
        if (run.kind == RichTextRun::Kind::LineBreak) {
            atom.kind = AtomKind::Break;
            atoms.push_back(atom);
        } else if (run.kind == RichTextRun::Kind::Image) {
            atom.kind = AtomKind::Picture;
            atom.width = size;
            atom.wide = true;
            atoms.push_back(atom);
        } else {
            const std::string_view text = run.text;
            for (const auto& c : TextMetric::characters(text)) {
                const std::string_view ch = text.substr(c.begin, c.end - c.begin);
                const CharacterMetrics& m = characterMetrics(known, ch, size);
                const bool space = ch == " " || ch == "\t";
                atom.kind = space ? AtomKind::Space : AtomKind::Glyph;
                atom.begin = c.begin;
                atom.length = c.end - c.begin;
                atom.width = m.width;
                atom.wide = m.width >= size;
                atom.closing = !space && m.closing;
                atom.opening = !space && m.opening;
                atoms.push_back(atom);
            }
        }
    }

    const bool bounded = width > 0;
    int line = 0;
    double x = 0;
    bool lineUsed = false;
    bool afterWrap = false;
    auto put = [&](Atom& a) {
        a.placed = true;
        a.line = line;
        a.x = x;
        x += a.width;
        lineUsed = true;
    };
    auto newLine = [&](bool wrap) {
        ++line;
        x = 0;
        afterWrap = wrap;
    };
    size_t i = 0;
    while (i < atoms.size()) {
        Atom& a = atoms[i];
        if (a.kind == AtomKind::Break) {
            lineUsed = true;
            newLine(false);
            ++i;
            continue;
        }
        if (a.kind == AtomKind::Space) {
            // Blanks at a break hang past the line's end and start no line of their own.
            if (!(afterWrap && x == 0) && !(bounded && x + a.width > width)) put(atoms[i]);
            ++i;
            continue;
        }
        // A word: narrow glyphs up to a blank, a wide character or a picture; or one wide atom.
        size_t end = i + 1;
        auto narrowRun = [&] {
            if (atoms[end - 1].wide) return;
            while (end < atoms.size() && atoms[end].kind == AtomKind::Glyph && !atoms[end].wide) ++end;
        };
        narrowRun();
        // Punctuation that may not stand at the edge of a line holds on to its neighbour, across
        // any blanks between them.
        while (true) {
            size_t next = end;
            while (next < atoms.size() && atoms[next].kind == AtomKind::Space) ++next;
            if (next == atoms.size() || atoms[next].kind == AtomKind::Break) break;
            if (!(atoms[next].kind == AtomKind::Glyph && atoms[next].closing) && !atoms[end - 1].opening) break;
            end = next + 1;
            narrowRun();
        }
        double wordWidth = 0;
        for (size_t k = i; k < end; ++k) wordWidth += atoms[k].width;
        if (bounded && x > 0 && x + wordWidth > width) newLine(true);
        for (size_t k = i; k < end; ++k) {
            if (bounded && x > 0 && x + atoms[k].width > width) newLine(true);
            put(atoms[k]);
            afterWrap = false;
        }
        i = end;
    }
    const int lines = lineUsed || x > 0 ? line + 1 : 0;
    return {lines, lines > 0 ? lines * lineHeight + (lines - 1) * lineSpacing : 0};
}

} // namespace

RichTextLabel::RichTextLabel(Token token, const Rect& frame) : View(token, frame) {}

RichTextLabel::~RichTextLabel() = default;

std::shared_ptr<RichTextLabel> RichTextLabel::create(const Rect& frame) {
    return std::make_shared<RichTextLabel>(Token{}, frame);
}

void RichTextLabel::setText(std::string markup) {
    m_text = isValidUTF8(markup) ? std::move(markup) : TextBuffer::validUtf8(markup);
    m_runs = RichTextMarkup::parse(m_text);
    m_layout.width = -1;
}

std::string RichTextLabel::plainText() const { return RichTextMarkup::plainText(m_runs); }

void RichTextLabel::setFont(const Font& font) {
    m_font = font;
    m_layout.width = -1;
}

void RichTextLabel::setLineSpacing(double spacing) {
    m_lineSpacing = spacing;
    m_layout.width = -1;
}

RichTextLabel::Layout RichTextLabel::layoutAt(double width) const {
    Layout out;
    out.width = width;
    out.lineStep = TextMetric::lineHeight(m_font.size) + m_lineSpacing;
    out.lineHeight = TextMetric::lineHeight(m_font.size);
    reserveAtoms(out.atoms, m_runs);
    const auto [lines, height] = layOutRuns(m_runs, m_font.size, m_lineSpacing, width, out.atoms);
    // Only what is drawn is kept: breaks and blanks hung past a line's end go.
    std::erase_if(out.atoms, [](const Placed& a) { return !a.placed; });
    out.lines = lines;
    out.height = height;
    return out;
}

double RichTextLabel::heightOfMarkup(std::string_view markup, const Font& font, double lineSpacing, double width) {
    const auto runs = RichTextMarkup::parse(TextBuffer::validUtf8(markup));
    std::vector<Atom> atoms;
    reserveAtoms(atoms, runs);
    return layOutRuns(runs, font.size, lineSpacing, width, atoms).height;
}

Rect RichTextLabel::rectOf(const Layout& layout, const Placed& p) {
    return {p.x, p.line * layout.lineStep, p.width, layout.lineHeight};
}

std::string_view RichTextLabel::textOf(const Placed& p) const {
    if (p.kind != Placed::Kind::Glyph && p.kind != Placed::Kind::Space) return {};
    return std::string_view(m_runs[p.run].text).substr(p.begin, p.length);
}

const RichTextLabel::Layout& RichTextLabel::layout() const {
    const double width = bounds().width();
    if (m_layout.width != width) m_layout = layoutAt(width);
    return m_layout;
}

Size RichTextLabel::optimumSize() const { return {bounds().width(), layout().height}; }

int RichTextLabel::numberOfLines() const { return layout().lines; }

Size RichTextLabel::sizeThatFits(Size size) const { return {size.width, layoutAt(size.width).height}; }

std::vector<RichTextLabel::Link> RichTextLabel::links() const {
    std::vector<Link> out;
    std::map<int, size_t> byAnchor;
    const Layout& l = layout();
    for (const Placed& p : l.atoms) {
        const RichTextRun& run = m_runs[p.run];
        if (run.linkIndex < 0) continue;
        auto found = byAnchor.find(run.linkIndex);
        if (found == byAnchor.end()) {
            found = byAnchor.emplace(run.linkIndex, out.size()).first;
            out.push_back({run.link, {}, run.color.value_or(m_textColor), {}});
        }
        Link& link = out[found->second];
        link.text += textOf(p);
        const Rect rect = rectOf(l, p);
        if (!link.rects.empty() && link.rects.back().y() == rect.y() && link.rects.back().maxX() == rect.x()) {
            link.rects.back().size.width += rect.width();
        } else {
            link.rects.push_back(rect);
        }
    }
    return out;
}

std::vector<RichTextLabel::Piece> RichTextLabel::pieces() const {
    std::vector<Piece> out;
    const Layout& l = layout();
    for (const Placed& p : l.atoms) {
        const RichTextRun& run = m_runs[p.run];
        out.push_back({rectOf(l, p), std::string(textOf(p)),
                       run.kind == RichTextRun::Kind::Image ? run.imageName : std::string(),
                       run.color.value_or(m_textColor), run.linkIndex >= 0});
    }
    return out;
}

std::vector<std::string> RichTextLabel::imageNames() const {
    std::vector<std::string> out;
    for (const auto& r : m_runs) {
        if (r.kind == RichTextRun::Kind::Image) out.push_back(r.imageName);
    }
    return out;
}

void RichTextLabel::userDidTapAtPoint(Point p) {
    auto self = sharedSelf<RichTextLabel>();
    const Layout& l = layout();
    std::string url;
    bool onLink = false;
    for (const Placed& a : l.atoms) {
        // A line's band reaches down through the spacing below it.
        const Rect rect = rectOf(l, a);
        const Rect band{rect.x(), rect.y(), rect.width(), rect.height() + m_lineSpacing};
        if (!band.contains(p)) continue;
        const RichTextRun& run = m_runs[a.run];
        if (run.linkIndex >= 0) {
            onLink = true;
            url = run.link;
        }
        break;
    }
    auto d = m_delegate.lock();
    if (!d) return;
    if (onLink) d->richTextLabelDidSelectLinkWithURL(*this, url);
    else d->richTextLabelDidTapOutsideLinks(*this);
}

void RichTextLabel::touchesBegan(const TouchSet& touches, const Event* event) { m_touchDown = true; }

void RichTextLabel::touchesEnded(const TouchSet& touches, const Event* event) {
    const bool wasDown = m_touchDown;
    m_touchDown = false;
    if (!wasDown || touches.empty()) return;
    const Point p = touches.anyObject().locationInView(this);
    if (pointInside(p, event)) userDidTapAtPoint(p);
}

std::string RichTextLabel::dumpAttributes() const {
    std::string out;
    for (const auto& link : links()) out += " link=" + link.url;
    return out;
}

} // namespace pf
