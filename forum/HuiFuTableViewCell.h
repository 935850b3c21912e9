#pragma once
// A topic the signed-in user replied to: a white box with the reply (replier, time, text)
// over a grey box of the topic (title, author, counts, pinned mark), on a grey row.
#include "forum/HuiFuInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class HuiFuTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "huifuCell";

    HuiFuTableViewCell(Token token, const std::string& reuseIdentifier, double width);
    // A new row `width` wide (the screen width on the phone, 586 on the tablet).
    static std::shared_ptr<HuiFuTableViewCell> create(const std::string& reuseIdentifier, double width);
    static std::shared_ptr<HuiFuTableViewCell> cellWithTableView(pf::TableView& table);

    // The reply's measured height at the width, 43 when it is taller than one line.
    static double replyHeight(const HuiFuInfo& info, double measureWidth);
    // The phone tab's row height at the screen width: the white box and a 10-point gap.
    static double rowHeight(const HuiFuInfo& info, double width);

    const HuiFuInfo& info() const { return m_info; }
    void setInfo(HuiFuInfo info);
    void setSelected(bool selected, bool animated = false) override;

    const std::shared_ptr<pf::View>& userView() const { return m_userView; }
    const std::shared_ptr<pf::ImageView>& replierAvatar() const { return m_replierAvatar; }
    const std::shared_ptr<pf::Label>& replierName() const { return m_replierName; }
    const std::shared_ptr<pf::Label>& replyTime() const { return m_replyTime; }
    const std::shared_ptr<pf::Label>& replyLabel() const { return m_replyLabel; }
    const std::shared_ptr<pf::View>& PostView() const { return m_postView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& praiseLabel() const { return m_praiseLabel; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<pf::Label>& pinnedMark() const { return m_pinnedMark; }
    const std::shared_ptr<pf::ImageView>& praiseIcon() const { return m_praiseIcon; }
    const std::shared_ptr<pf::ImageView>& commentIcon() const { return m_commentIcon; }

private:
    HuiFuInfo m_info;
    double m_width;
    std::shared_ptr<pf::View> m_userView;
    std::shared_ptr<pf::ImageView> m_replierAvatar;
    std::shared_ptr<pf::Label> m_replierName;
    std::shared_ptr<pf::Label> m_replyTime;
    std::shared_ptr<pf::Label> m_replyLabel;
    std::shared_ptr<pf::View> m_postView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::ImageView> m_authorAvatar;
    std::shared_ptr<pf::ImageView> m_praiseIcon;
    std::shared_ptr<pf::Label> m_praiseLabel;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::ImageView> m_commentIcon;
    std::shared_ptr<pf::Label> m_commentLabel;
    std::shared_ptr<pf::Label> m_pinnedMark;
};
