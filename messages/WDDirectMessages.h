#pragma once
// One row of a private conversation, a letter or a time separator, with the page request of a
// conversation and the reader that turns a page into rows. Letters come oldest first; a
// separator follows every letter that is six or more minutes older than the next one (or than
// now, for the last), and shows that letter's time.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct WDDirectMessages {
    // Row types.
    static constexpr int kOwn = 0;
    static constexpr int kPartner = 1;
    static constexpr int kSeparator = 3;
    static constexpr int kPageSize = 10;

    std::string sid;
    std::string singerid;
    std::string msgid;
    // A letter's milliseconds since 1970; a separator's shown date text.
    std::string createtime;
    // Absent for a separator.
    std::optional<std::string> msgtext;
    std::string singerimgguid;
    std::string singerimgformat;
    std::string singername;
    std::string singerimgurl;
    std::string address;
    std::string isattention;

    // Separator without text; else own when the sender is the logged-in user, else partner.
    int rowType() const;

    struct Page {
        std::vector<WDDirectMessages> dataSource;
        pf::Value unreadcount;
        // "0" read, "1" the request failed, "2" the server refused.
        std::string error;
    };
    using Block = std::function<void(std::vector<WDDirectMessages> rows, pf::Value unreadcount, std::string error)>;

    // Asks for one page (from 1, newest first) of the conversation with the partner; the block
    // is called once on the main loop.
    static void messageWithBlock(Block block, const std::string& beletteruserid, int page);
    static Page analyticalData(const pf::Value& reply);
    // Whether `second` (now when absent) lies 360 or more whole seconds after `first`; both
    // are millisecond times as the server writes them.
    static bool intervalFromLastDate(const std::string& first, const std::optional<std::string>& second);
};
