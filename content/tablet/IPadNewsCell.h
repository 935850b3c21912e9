#pragma once
// A row of the tablet news lists: the item's picture, its title and its comment count, with
// a front button over the whole row that carries the item's id. A reused row is filled
// again from its new item, so rows sharing a picture guid, or having none, never show or
// open another item; the picture view is kept when the guid stays the same.
#include "data/QBContentItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImage.h"

#include <memory>
#include <string>
#include <utility>

class IPadNewsCell : public pf::TableViewCell {
public:
    static constexpr double kRowHeight = 256;
    static constexpr double kCountTop = 233;
    static constexpr double kIconGap = 18;
    static constexpr const char* kCountIcon = "ipad_comment_icon";

    IPadNewsCell(Token token, std::string reuseIdentifier)
        : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    // The row of the layout file, awoken; `identifier` is its reuse identifier.
    static std::shared_ptr<IPadNewsCell> create(const std::string& identifier);

    void awakeFromNib();
    // Shows the item; `showOwnCount` also writes the count into the cell's own label (news).
    void fillWithItem(const QBContentItem& item, bool showOwnCount);

    const std::shared_ptr<QBWebViewWithImage>& webImageView() const { return m_webImageView; }
    const std::shared_ptr<pf::ImageView>& newsImageView() const { return m_newsImageView; }
    const std::shared_ptr<pf::Label>& newsTitleLabel() const { return m_newsTitleLabel; }
    const std::shared_ptr<pf::ImageView>& newsCommentIcon() const { return m_newsCommentIcon; }
    const std::shared_ptr<pf::Label>& newsCommentLabel() const { return m_newsCommentLabel; }
    const std::shared_ptr<pf::View>& separatorLine() const { return m_separatorLine; }
    const std::shared_ptr<pf::Button>& frontButton() const { return m_frontButton; }
    // The count label sized to its text and its icon, built in code.
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<pf::ImageView>& countIcon() const { return m_countIcon; }

private:
    void build();

    std::shared_ptr<QBWebViewWithImage> m_webImageView;
    std::shared_ptr<pf::ImageView> m_newsImageView;
    std::shared_ptr<pf::Label> m_newsTitleLabel;
    std::shared_ptr<pf::ImageView> m_newsCommentIcon;
    std::shared_ptr<pf::Label> m_newsCommentLabel;
    std::shared_ptr<pf::View> m_separatorLine;
    std::shared_ptr<pf::Button> m_frontButton;
    std::shared_ptr<pf::Label> m_countLabel;
    std::shared_ptr<pf::ImageView> m_countIcon;
};
