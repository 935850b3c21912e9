#pragma once
// A conversation row of the letter lists: the partner's round avatar, name, the time of the
// last letter, the last letter and the badge of letters not yet read. Built as its layout file
// "SiXinTableViewCell" lays it out, 80 points high.
#include "messages/ConversationRow.h"
#include "platform/Forward.h"

#include <memory>

class SiXinTableViewCell : public ConversationRow {
public:
    static constexpr const char* kIdentifier = "SiXinTableViewCell";
    static constexpr double kHeight = 80;

    explicit SiXinTableViewCell(Token token) : ConversationRow(token, kIdentifier) {}
    // A new row of the layout file, as wide as the list it goes into.
    static std::shared_ptr<SiXinTableViewCell> loadFromLayout(double width);

    // Hidden for "0"; "..." from four characters on; a circle for one character, else the
    // text's width plus 6 points per character, on the same centre.
    void labelBgWithLabel(pf::Label& label);
    // The badge's width as the layout holds it.
    double sixinLayout() const { return m_sixinLayout; }

private:
    // The badge, then the separator the first time.
    void fitBadge() override;

    double m_sixinLayout = 0;
    std::shared_ptr<pf::View> m_line;
};
