#pragma once
// A video row of a special theme: a white card with the video's picture and title.
#include "data/ColumnInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class ColumnTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ColumnTableViewCell";

    ColumnTableViewCell(Token token, std::string reuseIdentifier)
        : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    // The layout file "ColumnTableViewCell".
    static std::shared_ptr<ColumnTableViewCell> create();

    // Keeps the record and shows its picture and title.
    void setInfo(const ColumnInfo& info);
    const ColumnInfo& info() const { return m_info; }

    const std::shared_ptr<pf::View>& BackgroundView() const { return m_BackgroundView; }
    const std::shared_ptr<pf::ImageView>& VideoImageView() const { return m_VideoImageView; }
    const std::shared_ptr<pf::Label>& VideTitleLable() const { return m_VideTitleLable; }

    void layoutSubviews() override;

private:
    std::shared_ptr<pf::View> m_BackgroundView;
    std::shared_ptr<pf::ImageView> m_VideoImageView;
    std::shared_ptr<pf::Label> m_VideTitleLable;
    ColumnInfo m_info;
};
