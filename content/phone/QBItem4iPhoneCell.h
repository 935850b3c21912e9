#pragma once
// A 103-point content row of the phone lists: picture, title, comment count and the
// new-today mark, under a clear button that takes the row's taps and carries the item's id.
//
// The row is refilled from its item every time a list hands it out, so a reused row never
// shows another item's title, picture or id.
#include "data/QBContentItem.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/QBWebViewWithImage.h"

#include <memory>
#include <string>

class QBItem4iPhoneCell : public pf::TableViewCell {
public:
    static constexpr double kRowHeight = 103;
    static constexpr const char* kReuseIdentifier = "QBItem4iPhoneCell";
    static constexpr const char* kNewPicture = "home_new_icon";
    static constexpr const char* kPlaceholderPicture = "home_item_default";

    QBItem4iPhoneCell(Token token, std::string reuseIdentifier)
        : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    // The layout file "QBItem4iPhoneCell", `width` wide.
    static std::shared_ptr<QBItem4iPhoneCell> create(double width);

    // Shows the item: its picture (kept when the address and guid are the same), title,
    // comment count, id as the front button's tag, and the mark when `isNew`.
    virtual void fillWithItem(const QBContentItem& item, bool isNew);

    const std::shared_ptr<QBWebViewWithImage>& webImageView() const { return m_webImageView; }
    const std::shared_ptr<pf::ImageView>& itemImageView() const { return m_itemImageView; }
    const std::shared_ptr<pf::Label>& itemTitleLabel() const { return m_itemTitleLabel; }
    const std::shared_ptr<pf::Label>& itemCommentCountLabel() const { return m_itemCommentCountLabel; }
    const std::shared_ptr<pf::ImageView>& itemIsNewIcon() const { return m_itemIsNewIcon; }
    const std::shared_ptr<pf::Button>& frontButton() const { return m_frontButton; }

protected:
    // Lays the outlets of a row `width` wide.
    void build(double width);
    // The title font of the row kind.
    virtual void styleTitle();

private:
    std::shared_ptr<QBWebViewWithImage> m_webImageView;
    std::shared_ptr<pf::ImageView> m_itemImageView;
    std::shared_ptr<pf::Label> m_itemTitleLabel;
    std::shared_ptr<pf::Label> m_itemCommentCountLabel;
    std::shared_ptr<pf::ImageView> m_itemIsNewIcon;
    std::shared_ptr<pf::Button> m_frontButton;
};
