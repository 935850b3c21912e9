#pragma once
// A label of styled text in the small markup of RichTextMarkup: coloured runs, links and
// bundle pictures. It lays the text out with the platform's text metric at its width (word
// wrap: breaks after blanks and around wide characters; a picture is a wide character one
// font size square), with the line spacing between lines, and reports taps on links (with
// the link's address) and taps anywhere else.
#include "platform/ui/Font.h"
#include "platform/ui/RichTextMarkup.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class RichTextLabel;

class RichTextLabelDelegate {
public:
    virtual ~RichTextLabelDelegate() = default;
    virtual void richTextLabelDidSelectLinkWithURL(RichTextLabel& label, const std::string& url) {}
    virtual void richTextLabelDidTapOutsideLinks(RichTextLabel& label) {}
};

class RichTextLabel : public View {
public:
    struct Link {
        std::string url;
        std::string text;        // the visible text of the link
        Color color;             // as drawn
        std::vector<Rect> rects; // one per line the link covers, in the label's coordinates
    };

    explicit RichTextLabel(Token token, const Rect& frame = {});
    ~RichTextLabel() override;
    static std::shared_ptr<RichTextLabel> create(const Rect& frame = {});

    std::weak_ptr<RichTextLabelDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<RichTextLabelDelegate> d) { m_delegate = std::move(d); }

    // The markup.
    const std::string& text() const { return m_text; }
    void setText(std::string markup);
    // The text without markup, line breaks as "\n".
    std::string plainText() const;
    const std::vector<RichTextRun>& runs() const { return m_runs; }
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& c) { m_textColor = c; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);

    // The size the text needs at the label's width: that width by the height of the lines.
    Size optimumSize() const;
    int numberOfLines() const;
    std::vector<Link> links() const;
    // What is drawn where at the label's width: each character or picture in its box (label
    // coordinates) with its colour; a picture has its name and no text.
    struct Piece {
        Rect rect;
        std::string text;
        std::string imageName;
        Color color;
        bool link = false;
    };
    std::vector<Piece> pieces() const;
    std::vector<std::string> imageNames() const;

    // A tap at a point of the label: a link's address, or a tap outside the links.
    void userDidTapAtPoint(Point p);

    // The height a label of that font, line spacing and width gives the markup, without building
    // one: what a list needs to place rows it has not made yet.
    static double heightOfMarkup(std::string_view markup, const Font& font, double lineSpacing, double width);

    Size sizeThatFits(Size size) const override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    std::string displayText() const override { return plainText(); }
    std::string dumpAttributes() const override;

    // A character, picture or line break as laid out: its run, its bytes of the run's text, and
    // where it went. Small, as a long text has one for every character.
    struct Placed {
        enum class Kind : uint8_t { Glyph, Space, Picture, Break };
        double x = 0;
        double width = 0;
        int32_t line = 0;
        uint32_t run = 0;
        uint32_t begin = 0;
        uint32_t length = 0;
        Kind kind = Kind::Glyph;
        bool wide = false;
        bool closing = false; // may not start a line
        bool opening = false; // may not end one
        bool placed = false;  // a break, or a blank hung past a line's end, is not
    };

private:
    struct Layout {
        double width = -1;
        double lineHeight = 0;
        double lineStep = 0;       // from a line's top to the next one's
        std::vector<Placed> atoms; // the placed ones, in order
        int lines = 0;
        double height = 0;
    };
    const Layout& layout() const;
    Layout layoutAt(double width) const;
    static Rect rectOf(const Layout& layout, const Placed& p);
    std::string_view textOf(const Placed& p) const;

    std::weak_ptr<RichTextLabelDelegate> m_delegate;
    std::string m_text;
    std::vector<RichTextRun> m_runs;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    double m_lineSpacing = 0;
    mutable Layout m_layout;
    bool m_touchDown = false;
};

using RichTextLabelPtr = std::shared_ptr<RichTextLabel>;

} // namespace pf
