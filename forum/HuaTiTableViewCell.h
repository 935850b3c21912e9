#pragma once
// A topic of the general forum list: title, author, praise and reply counts, the pinned
// mark and a bottom rule; 85 points high on the phone tab. Built once, filled by setInfo.
#include "forum/HuaTiInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class HuaTiTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "huatiCell";
    static constexpr double kHeight = 85;

    HuaTiTableViewCell(Token token, const std::string& reuseIdentifier, double width);
    // A new row `width` wide (the screen width on the phone, 590 on the tablet).
    static std::shared_ptr<HuaTiTableViewCell> create(const std::string& reuseIdentifier, double width);
    // A reused row of the table under "huatiCell", or a new one.
    static std::shared_ptr<HuaTiTableViewCell> cellWithTableView(pf::TableView& table);

    const HuaTiInfo& info() const { return m_info; }
    void setInfo(HuaTiInfo info);

    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::ImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& praiseLabel() const { return m_praiseLabel; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<pf::Label>& pinnedMark() const { return m_pinnedMark; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }
    const std::shared_ptr<pf::ImageView>& praiseIcon() const { return m_praiseIcon; }
    const std::shared_ptr<pf::ImageView>& commentIcon() const { return m_commentIcon; }

private:
    HuaTiInfo m_info;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::ImageView> m_avatar;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_praiseLabel;
    std::shared_ptr<pf::Label> m_commentLabel;
    std::shared_ptr<pf::Label> m_pinnedMark;
    std::shared_ptr<pf::ImageView> m_praiseIcon;
    std::shared_ptr<pf::ImageView> m_commentIcon;
    double m_nameWidth = 0;
    std::shared_ptr<pf::View> m_lineView;
};
