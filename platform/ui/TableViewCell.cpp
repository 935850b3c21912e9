/*
 * A table row's view: a content view, narrowed by any accessory, holds a text label, a detail
 * label and an image view, each made on first request and placed by the cell's style in
 * layoutSubviews. Selection and highlight both go through updateSelectedBackground, which
 * highlights the labels and adds or removes the selected background view. A touch highlights the
 * cell. A touch that ends inside the cell, near where it began, becomes a tap on the enclosing
 * TableView, which maps the cell back to its index path.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
// Margin at the cell's left and right edges and between the image and the text.
constexpr double kCellInset = 15;
constexpr double kAccessoryWidth = 33; // a standard accessory and its margin
// Largest travel, in points along either axis, for a touch to still count as a tap.
constexpr double kTapSlop = 10;
} // namespace

// The cell starts 320 wide at the default row height. The content view takes those bounds and
// resizes with the cell, so it follows whatever frame the table gives.
TableViewCell::TableViewCell(Token token, TableViewCellStyle style, std::string reuseIdentifier)
    : View(token, Rect(0, 0, 320, TableView::kDefaultRowHeight)), m_style(style),
      m_reuseIdentifier(std::move(reuseIdentifier)), m_contentView(View::create(bounds())) {
    setBackgroundColor(Color::whiteColor());
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
}

TableViewCell::~TableViewCell() = default;

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<TableViewCell>(Token{}, style, std::move(reuseIdentifier));
}

// Made on first call. Value2 cells get bold 12 point, right-aligned text in blue, and every other
// style gets 17 point. setNeedsLayout gives the new label a frame.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = Label::create();
        if (m_style == TableViewCellStyle::Value2) {
            m_textLabel->setFont(Font::boldSystemFont(12));
            m_textLabel->setTextAlignment(TextAlignment::Right);
            m_textLabel->setTextColor(Color::rgb(0, 122, 255));
        } else {
            m_textLabel->setFont(Font::systemFont(17));
        }
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // Default cells have no detail label, so every call returns null for them.
    if (m_style == TableViewCellStyle::Default) return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = Label::create();
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailTextLabel->setFont(Font::systemFont(17));
            m_detailTextLabel->setTextColor(Color::rgb(142, 142, 147));
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2: m_detailTextLabel->setFont(Font::boldSystemFont(12)); break;
        default: m_detailTextLabel->setFont(Font::systemFont(12)); break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!m_imageView) {
        m_imageView = ImageView::create();
        // Index 0 puts the image below any labels already in the content view.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    m_accessoryType = t;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old view is removed only when a different one replaces it.
    if (m_accessoryView && m_accessoryView != view) m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView) addSubview(m_accessoryView);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (m_backgroundView && m_backgroundView != view) m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        // It fills the cell and goes to index 0, below the content view and the selected
        // background.
        m_backgroundView->setFrame(bounds());
        insertSubview(m_backgroundView, 0);
    }
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (m_selectedBackgroundView && m_selectedBackgroundView != view) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    updateSelectedBackground();
}

void TableViewCell::updateSelectedBackground() {
    // Shown when selected or highlighted, unless the selection style is None. The labels follow
    // this even when there is no selected background view.
    const bool show = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (m_textLabel) m_textLabel->setHighlighted(show);
    if (m_detailTextLabel) m_detailTextLabel->setHighlighted(show);
    if (!m_selectedBackgroundView) return;
    if (!show) {
        m_selectedBackgroundView->removeFromSuperview();
        return;
    }
    m_selectedBackgroundView->setFrame(bounds());
    // Inserted only when not already a subview, so repeated calls just resize it.
    if (m_selectedBackgroundView->superview() != this) {
        // Above the plain background, below the content.
        insertSubviewBelow(m_selectedBackgroundView, m_contentView.get());
    }
}

void TableViewCell::setSelected(bool selected, bool animated) {
    m_selected = selected;
    updateSelectedBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    m_highlighted = highlighted;
    updateSelectedBackground();
}

void TableViewCell::setEditing(bool editing, bool animated) {
    m_editing = editing;
    // Leaving editing mode also drops the delete button flag.
    if (!editing) m_showingDeleteConfirmation = false;
    setNeedsLayout();
}

TableView* TableViewCell::tableView() const {
    // Walks up the superviews, so a cell inside intermediate containers still finds its table.
    // Returns null outside any table.
    for (View* v = superview(); v; v = v->superview()) {
        if (auto* table = dynamic_cast<TableView*>(v)) return table;
    }
    return nullptr;
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    // A custom accessory view reserves its width plus the inset and wins over the accessory type.
    // A standard type reserves 33. Example: a 320-wide cell with a 50-wide view gets a content
    // width of 320-65 = 255, and the view sits at x = 320-15-50 = 255.
    double accessory = 0;
    if (m_accessoryView) accessory = m_accessoryView->frame().width() + kCellInset;
    else if (m_accessoryType != TableViewCellAccessoryType::None) accessory = kAccessoryWidth;
    m_contentView->setFrame({0, 0, std::max(0.0, b.width() - accessory), b.height()});
    if (m_accessoryView) {
        const Rect a = m_accessoryView->frame();
        m_accessoryView->setFrame(
            {b.width() - kCellInset - a.width(), (b.height() - a.height()) / 2, a.width(), a.height()});
    }
    if (m_backgroundView) m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView) m_selectedBackgroundView->setFrame(b);

    const double width = m_contentView->bounds().width();
    const double height = b.height();
    double x = kCellInset;
    // The image sits at the inset, centred vertically, and its height is clamped to the row. Text
    // then starts after it plus another inset, so a 40-wide image gives x = 15+40+15 = 70.
    if (m_imageView && m_imageView->image()) {
        Size s = m_imageView->image()->size();
        s.height = std::min(s.height, height);
        m_imageView->setFrame({kCellInset, (height - s.height) / 2, s.width, s.height});
        x = kCellInset + s.width + kCellInset;
    }
    const double right = width - kCellInset;
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel) m_textLabel->setFrame({x, 0, std::max(0.0, right - x), height});
        break;
    // The detail takes its measured text width, capped at the space left, against the right edge.
    // The text label takes the rest, less a 10 gap. Example: content 320, no image, right = 305,
    // detail 60 wide gives detail from 245 to 305 and text 15 wide to 230.
    case TableViewCellStyle::Value1: {
        double detailWidth = 0;
        if (m_detailTextLabel) {
            detailWidth = std::min(TextMetric::width(m_detailTextLabel->text(), m_detailTextLabel->font()),
                                   std::max(0.0, right - x));
            m_detailTextLabel->setFrame({right - detailWidth, 0, detailWidth, height});
        }
        if (m_textLabel) {
            const double gap = detailWidth > 0 ? 10 : 0;
            m_textLabel->setFrame({x, 0, std::max(0.0, right - detailWidth - gap - x), height});
        }
        break;
    }
    case TableViewCellStyle::Value2: {
        // Value2 uses a fixed 67-wide column for the text label, and the detail starts 6 points
        // after it.
        const double labelWidth = 67;
        if (m_textLabel) m_textLabel->setFrame({x, 0, labelWidth, height});
        if (m_detailTextLabel) {
            const double dx = x + labelWidth + 6;
            m_detailTextLabel->setFrame({dx, 0, std::max(0.0, right - dx), height});
        }
        break;
    }
    case TableViewCellStyle::Subtitle: {
        // The two lines are stacked and centred as one block. When they are taller than the row, y
        // is clamped to 0.
        const double textHeight = m_textLabel ? TextMetric::lineHeight(m_textLabel->font().size) : 0;
        const double detailHeight = m_detailTextLabel ? TextMetric::lineHeight(m_detailTextLabel->font().size) : 0;
        const double y = std::max(0.0, (height - textHeight - detailHeight) / 2);
        if (m_textLabel) m_textLabel->setFrame({x, y, std::max(0.0, right - x), textHeight});
        if (m_detailTextLabel) m_detailTextLabel->setFrame({x, y + textHeight, std::max(0.0, right - x), detailHeight});
        break;
    }
    }
}

std::string TableViewCell::dumpAttributes() const {
    // Space-prefixed tokens, empty for an unselected cell with no identifier, editing state,
    // delete button or accessory.
    std::string out;
    if (!m_reuseIdentifier.empty()) out += " reuse=" + m_reuseIdentifier;
    auto add = [&](const std::string& s) { out += " " + s; };
    if (m_selected) add("selected");
    if (m_editing) add("editing");
    if (m_showingDeleteConfirmation) add("delete-button");
    switch (m_accessoryType) {
    case TableViewCellAccessoryType::DisclosureIndicator: add("accessory=disclosure"); break;
    case TableViewCellAccessoryType::DetailDisclosureButton: add("accessory=detail"); break;
    case TableViewCellAccessoryType::Checkmark: add("accessory=checkmark"); break;
    case TableViewCellAccessoryType::None: break;
    }
    return out;
}

void TableViewCell::touchesBegan(const TouchSet& touches, const Event* event) {
    m_touchDown = true;
    // The start is taken with locationInView(nullptr), the same frame touchesEnded uses for its
    // end point.
    if (!touches.empty()) m_touchStart = touches.anyObject().locationInView(nullptr);
    if (m_selectionStyle != TableViewCellSelectionStyle::None) setHighlighted(true);
}

void TableViewCell::touchesMoved(const TouchSet& touches, const Event* event) {}

void TableViewCell::touchesEnded(const TouchSet& touches, const Event* event) {
    // The highlight is cleared on every end, before any check that can return early.
    const bool wasDown = m_touchDown;
    m_touchDown = false;
    setHighlighted(false);
    if (!wasDown || touches.empty()) return;
    // A touch that ends outside the cell is not a tap.
    if (!pointInside(touches.anyObject().locationInView(this), event)) return;
    // A finger that travelled was a swipe, not a tap.
    const Point end = touches.anyObject().locationInView(nullptr);
    if (std::abs(end.x - m_touchStart.x) > kTapSlop || std::abs(end.y - m_touchStart.y) > kTapSlop) return;
    TableView* table = tableView();
    if (!table) return;
    // Holding this reference keeps the table alive through the tap handling, even if a handler
    // drops the other references to it.
    auto keep = table->sharedSelf<TableView>();
    // A cell that no longer maps to a row, for example one sitting in a reuse queue, produces no
    // tap.
    if (auto ip = table->indexPathForCell(this)) table->userDidTapRowAtIndexPath(*ip);
}

void TableViewCell::touchesCancelled(const TouchSet& touches, const Event* event) {
    // Clearing the flag means a later touchesEnded without a new touchesBegan is not taken as a
    // tap.
    m_touchDown = false;
    setHighlighted(false);
}

} // namespace pf
