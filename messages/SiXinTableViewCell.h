#pragma once
// A conversation row of the letter lists: the partner's round avatar, name, the time of the
// last letter, the last letter and the badge of letters not yet read. Built as its layout file
// "SiXinTableViewCell" lays it out, 80 points high.
#include "messages/SixinInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class SiXinTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "SiXinTableViewCell";
    static constexpr double kHeight = 80;

    explicit SiXinTableViewCell(Token token);
    // A new row of the layout file, as wide as the list it goes into.
    static std::shared_ptr<SiXinTableViewCell> loadFromLayout(double width);

    const SixinInfo& info() const { return m_info; }
    void setInfo(SixinInfo info);
    // A letter holding backslash-u is read back from its escaped form (empty when that
    // fails); any other text is shown as it is.
    static std::string ecodingEmojiWithString(const std::string& text);
    // "HH:mm" for a letter of today, "MM-dd" for another day.
    static std::string timeText(const std::string& createtime);
    // The count as the badge writes it: a missing or non-numeric count is "0".
    static std::string countText(const std::string& unreadlettercount);
    // Hidden for "0"; "..." from four characters on; a circle for one character, else the
    // text's width plus 6 points per character, on the same centre.
    void labelBgWithLabel(pf::Label& label);

    const std::shared_ptr<pf::ImageView>& faceImageView() const { return m_faceImageView; }
    const std::shared_ptr<pf::Label>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<pf::Label>& time() const { return m_time; }
    const std::shared_ptr<pf::Label>& takeLabel() const { return m_takeLabel; }
    const std::shared_ptr<pf::Label>& sixinNumberLabel() const { return m_sixinNumberLabel; }
    // The badge's width as the layout holds it.
    double sixinLayout() const { return m_sixinLayout; }

private:
    SixinInfo m_info;
    double m_sixinLayout = 0;
    std::shared_ptr<pf::ImageView> m_faceImageView;
    std::shared_ptr<pf::Label> m_userNameLabel;
    std::shared_ptr<pf::Label> m_time;
    std::shared_ptr<pf::Label> m_takeLabel;
    std::shared_ptr<pf::Label> m_sixinNumberLabel;
    std::shared_ptr<pf::View> m_line;
};
