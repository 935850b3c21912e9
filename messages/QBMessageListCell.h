#pragma once
// A row of the tablet message centre, built once for its entry (0 comments, 1 likes,
// 2 letters, 3 system messages): icon, title, the unread badge `countLabel` and a separator.
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QBMessageListCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "WDMessageListCell";
    static constexpr double kWidth = 318;
    static constexpr double kHeight = 52;

    QBMessageListCell(Token token, pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<QBMessageListCell> initWithStyle(pf::TableViewCellStyle style,
                                                            const std::string& reuseIdentifier, int index);

    int index() const { return m_index; }
    const std::shared_ptr<pf::ImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& countLabel() const { return m_countLabel; }

private:
    int m_index = 0;
    std::shared_ptr<pf::ImageView> m_iconView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_countLabel;
};
