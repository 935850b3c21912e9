#pragma once
// What the phone and tablet conversation rows share: the partner's round avatar, name, the
// time of the last letter, the last letter and the badge of letters not yet read, filled from
// a SixinInfo alike. Each row lays these out and fits its badge by its own rule.
#include "messages/SixinInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class ConversationRow : public pf::TableViewCell {
public:
    const SixinInfo& info() const { return m_info; }
    void setInfo(SixinInfo info);
    // A letter holding backslash-u is read back from its escaped form (empty when that
    // fails); any other text is shown as it is.
    static std::string ecodingEmojiWithString(const std::string& text);
    // "HH:mm" for a letter of today, "MM-dd" for another day.
    static std::string timeText(const std::string& createtime);
    // The count as the badge writes it: a missing or non-numeric count is "0".
    static std::string countText(const std::string& unreadlettercount);

    const std::shared_ptr<pf::ImageView>& faceImageView() const { return m_faceImageView; }
    const std::shared_ptr<pf::Label>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<pf::Label>& time() const { return m_time; }
    const std::shared_ptr<pf::Label>& takeLabel() const { return m_takeLabel; }
    const std::shared_ptr<pf::Label>& sixinNumberLabel() const { return m_sixinNumberLabel; }

protected:
    ConversationRow(Token token, std::string identifier);
    // The circular avatar at that place in the row.
    void addFace(const pf::Rect& frame);
    // Runs once the badge holds the count.
    virtual void fitBadge() = 0;

    std::shared_ptr<pf::ImageView> m_faceImageView;
    std::shared_ptr<pf::Label> m_userNameLabel;
    std::shared_ptr<pf::Label> m_time;
    std::shared_ptr<pf::Label> m_takeLabel;
    std::shared_ptr<pf::Label> m_sixinNumberLabel;

private:
    SixinInfo m_info;
};
