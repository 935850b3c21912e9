#pragma once
// The tablet conversation row built in code: avatar, name, last letter, time and a badge
// whose right edge meets the time's.
#include "messages/ConversationRow.h"
#include "platform/Forward.h"

#include <memory>

class SixinTableViewIpadCell : public ConversationRow {
public:
    static constexpr const char* kIdentifier = "sixinCell";
    static constexpr double kHeight = 95;

    explicit SixinTableViewIpadCell(Token token);
    // A reused row of the table, or a new one.
    static std::shared_ptr<SixinTableViewIpadCell> cellWithTableView(pf::TableView& tableView);

    // The text's width plus 15, on the last letter's centre and the time's right edge; a
    // circle for one character; hidden for "0"; "..." from four characters on.
    void setUnReadMessage();

private:
    void fitBadge() override { setUnReadMessage(); }
};
