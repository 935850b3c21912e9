#pragma once
// The tablet conversation row built in code: avatar, name, last letter, time and a badge
// whose right edge meets the time's.
#include "messages/SixinInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class SixinTableViewIpadCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "sixinCell";
    static constexpr double kHeight = 95;

    explicit SixinTableViewIpadCell(Token token);
    // A reused row of the table, or a new one.
    static std::shared_ptr<SixinTableViewIpadCell> cellWithTableView(pf::TableView& tableView);

    const SixinInfo& info() const { return m_info; }
    void setInfo(SixinInfo info);
    static std::string ecodingEmojiWithString(const std::string& text);
    // The text's width plus 15, on the last letter's centre and the time's right edge; a
    // circle for one character; hidden for "0"; "..." from four characters on.
    void setUnReadMessage();

    const std::shared_ptr<pf::ImageView>& faceImageView() const { return m_faceImageView; }
    const std::shared_ptr<pf::Label>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<pf::Label>& time() const { return m_time; }
    const std::shared_ptr<pf::Label>& takeLabel() const { return m_takeLabel; }
    const std::shared_ptr<pf::Label>& sixinNumberLabel() const { return m_sixinNumberLabel; }

private:
    SixinInfo m_info;
    std::shared_ptr<pf::ImageView> m_faceImageView;
    std::shared_ptr<pf::Label> m_userNameLabel;
    std::shared_ptr<pf::Label> m_time;
    std::shared_ptr<pf::Label> m_takeLabel;
    std::shared_ptr<pf::Label> m_sixinNumberLabel;
};
