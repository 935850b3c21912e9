#pragma once
// A headline row of the tablet home body: the item's picture, its title, a category tag
// coloured by the category number, and the comment count right-aligned with its icon.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <utility>

class IPadMainTableViewCell : public pf::TableViewCell {
public:
    static constexpr double kRowWidth = 896;
    static constexpr double kRowHeight = 142;
    static constexpr double kIconGap = 5;
    static constexpr const char* kIdentifier = "cellIdentifier";
    static constexpr const char* kCommentIconPicture = "ipad_main_comment";

    IPadMainTableViewCell(Token token, std::string reuseIdentifier)
        : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    // The row of the layout file.
    static std::shared_ptr<IPadMainTableViewCell> create();

    // Colours and sizes the tag and the count for the category number.
    void reloadSubviewFrameWithCateID(int cateID);

    const std::shared_ptr<pf::ImageView>& logoImageView() const { return m_logoImageView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& cateLabel() const { return m_cateLabel; }
    const std::shared_ptr<pf::ImageView>& commentImageView() const { return m_commentImageView; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }

private:
    void build();

    std::shared_ptr<pf::ImageView> m_logoImageView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_cateLabel;
    std::shared_ptr<pf::ImageView> m_commentImageView;
    std::shared_ptr<pf::Label> m_commentLabel;
};
