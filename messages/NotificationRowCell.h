#pragma once
// What the two system-message rows share: a background picture that shows the row's place in
// its date's group, the title (black while unread, the text's colour once read) and the text.
#include "data/CMMessage.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class NotificationRowCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "cellIdentifier";

    explicit NotificationRowCell(Token token);

    // The background picture of row `row` of a group of `rows`.
    static std::string backgroundPicture(int row, int rows);
    void setMessage(const CMMessage& message, int row, int rows);

    const std::shared_ptr<pf::ImageView>& bgImageView() const { return m_bgImageView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<pf::ImageView>& corImageView() const { return m_corImageView; }

protected:
    // Lays the outlets out in a row `height` high and `width` wide, the text `inset` from the sides.
    void build(double width, double height, double inset, double titleFont, double infoFont);

private:
    std::shared_ptr<pf::ImageView> m_bgImageView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_infoLabel;
    std::shared_ptr<pf::ImageView> m_corImageView;
};
