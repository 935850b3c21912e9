#include "platform/ui/KeyboardLayout.h"

namespace pf {

namespace {

constexpr double kKeyGap = 6;

using KeyKind = KeyboardKey::Kind;

class KeyboardBuilder {
public:
    KeyboardBuilder(const Rect& frame, int rows) : m_frame(frame), m_rows(rows) {
        m_rowHeight = (frame.height() - kKeyGap) / rows;
        m_keyHeight = m_rowHeight - kKeyGap;
        m_keyWidth = (frame.width() - 11 * kKeyGap) / 10;
    }

    double inner() const { return m_frame.width() - 2 * kKeyGap; }

    // A key of the given width at x in row `row`.
    void add(int row, double x, KeyKind kind, const std::string& label, double width) {
        const double y = m_frame.y() + kKeyGap + row * m_rowHeight;
        KeyboardKey key{kind, label, {x, y, width, m_keyHeight}, {}};
        key.reach = {x - kKeyGap / 2, y - kKeyGap / 2, width + kKeyGap, m_rowHeight};
        m_keys.push_back(std::move(key));
    }
    // Character keys of one width centred in the row.
    void centred(int row, const std::vector<std::string>& labels) {
        const double width = labels.size() * m_keyWidth + (labels.size() - 1) * kKeyGap;
        double x = m_frame.midX() - width / 2;
        for (const auto& l : labels) {
            add(row, x, KeyKind::Character, l, m_keyWidth);
            x += m_keyWidth + kKeyGap;
        }
    }
    // The bottom row: a page key, the space bar and the return key.
    void bottom(KeyKind pageKey, const std::string& pageLabel, const std::string& returnTitle) {
        const double left = m_frame.x() + kKeyGap;
        const double pageWidth = m_keyWidth * 2.5;
        const double returnWidth = m_keyWidth * 3;
        const int row = m_rows - 1;
        add(row, left, pageKey, pageLabel, pageWidth);
        add(row, left + pageWidth + kKeyGap, KeyKind::Space, "空格", inner() - pageWidth - returnWidth - 2 * kKeyGap);
        add(row, m_frame.maxX() - kKeyGap - returnWidth, KeyKind::Return, returnTitle, returnWidth);
    }
    // A row of character keys between a key at each edge (shift and delete).
    void framed(int row, KeyKind leftKind, const std::string& leftLabel, const std::vector<std::string>& labels) {
        const double side = m_keyWidth * 1.5;
        if (leftKind != KeyKind::Character) add(row, m_frame.x() + kKeyGap, leftKind, leftLabel, side);
        centred(row, labels);
        add(row, m_frame.maxX() - kKeyGap - side, KeyKind::Delete, "⌫", side);
    }
    // A pad of equal keys, `columns` to a row.
    void pad(int row, int column, int columns, KeyKind kind, const std::string& label) {
        const double width = (inner() - (columns - 1) * kKeyGap) / columns;
        add(row, m_frame.x() + kKeyGap + column * (width + kKeyGap), kind, label, width);
    }

    std::vector<KeyboardKey> take() { return std::move(m_keys); }

private:
    Rect m_frame;
    int m_rows;
    double m_rowHeight = 0;
    double m_keyHeight = 0;
    double m_keyWidth = 0;
    std::vector<KeyboardKey> m_keys;
};

std::vector<std::string> keyLabels(const std::string& letters, bool upper) {
    std::vector<std::string> out;
    for (char c : letters) out.emplace_back(1, upper ? static_cast<char>(c - 'a' + 'A') : c);
    return out;
}

} // namespace

KeyboardLayout KeyboardLayout::of(const Rect& frame, KeyboardPage page, bool shifted, const std::string& extraKey,
                                  const std::string& returnTitle) {
    KeyboardLayout layout;
    layout.page = page;
    layout.shifted = shifted && page == KeyboardPage::Letters;
    if (page == KeyboardPage::NumberPad) {
        KeyboardBuilder b(frame, 4);
        for (int i = 0; i < 9; ++i) b.pad(i / 3, i % 3, 3, KeyKind::Character, std::to_string(i + 1));
        if (!extraKey.empty()) b.pad(3, 0, 3, KeyKind::Character, extraKey);
        b.pad(3, 1, 3, KeyKind::Character, "0");
        b.pad(3, 2, 3, KeyKind::Delete, "⌫");
        layout.keys = b.take();
        return layout;
    }
    KeyboardBuilder b(frame, 4);
    if (page == KeyboardPage::Letters) {
        b.centred(0, keyLabels("qwertyuiop", layout.shifted));
        b.centred(1, keyLabels("asdfghjkl", layout.shifted));
        b.framed(2, KeyKind::Shift, "⇧", keyLabels("zxcvbnm", layout.shifted));
        b.bottom(KeyKind::ToDigits, "123", returnTitle);
    } else {
        b.centred(0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"});
        b.centred(1, {"-", "/", ":", ";", "(", ")", "¥", "&", "@", "\""});
        b.framed(2, KeyKind::Character, "", {".", ",", "?", "!", "'"});
        b.bottom(KeyKind::ToLetters, "ABC", returnTitle);
    }
    layout.keys = b.take();
    return layout;
}

const KeyboardKey* KeyboardLayout::keyAt(Point p) const {
    for (const auto& key : keys) {
        if (key.reach.contains(p)) return &key;
    }
    return nullptr;
}

} // namespace pf
