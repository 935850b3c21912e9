#pragma once
// A topic the signed-in user published: title with the badge of unread replies, content,
// time and a rule, laid out in setInfo from the measured title and content.
#include "forum/FabiaoInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class FaBiaoTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "fabiaoCell";

    FaBiaoTableViewCell(Token token, const std::string& reuseIdentifier, double width);
    // A new row `width` wide (the screen width on the phone, 590 on the tablet).
    static std::shared_ptr<FaBiaoTableViewCell> create(const std::string& reuseIdentifier, double width);
    static std::shared_ptr<FaBiaoTableViewCell> cellWithTableView(pf::TableView& table);

    // 45 or 24 for the title, 38 or 20 for the content, as measured at the row's widths.
    static double titleHeight(const FabiaoInfo& info, double width);
    static double contentHeight(const FabiaoInfo& info, double width);
    // The phone tab's row height: the laid-out row with its rule, so it never reaches into
    // the next.
    static double rowHeight(const FabiaoInfo& info, double width);

    const FabiaoInfo& info() const { return m_info; }
    void setInfo(FabiaoInfo info);

    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& uncommentCountLable() const { return m_uncommentCountLable; }
    const std::shared_ptr<pf::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<pf::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }

private:
    FabiaoInfo m_info;
    double m_width;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_uncommentCountLable;
    std::shared_ptr<pf::Label> m_contentLabel;
    std::shared_ptr<pf::Label> m_timeLabel;
    std::shared_ptr<pf::View> m_lineView;
};
