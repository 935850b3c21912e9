#pragma once
// An older reader of the lists of received items (likes, followers, letters, comments) and
// their record. Nothing in the application uses it any more; it is kept as it was.
#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct WDMessageInfo {
    std::string singername;
    std::string singerimgurl;
    std::string singerimgguid;
    std::string singerid;
    std::string besingername;
    std::string besingerimgurl;
    std::string besingerimgguid;
    std::string praisedate;
    std::string attentiondatetime;
    std::string createtime;
    std::string msgtext;
    std::string commentcontents;
    std::string commentdate;
    std::string accompanyname;

    static constexpr int kLikes = 0;
    static constexpr int kFollowers = 1;
    static constexpr int kLetters = 2;
    static constexpr int kComments = 3;

    struct Analysed {
        std::vector<WDMessageInfo> dataSource;
        std::string error;
    };
    // Gets no data source and error "1" when the request fails.
    using Block = std::function<void(const std::optional<std::vector<WDMessageInfo>>& dataSource,
                                     const std::string& error)>;

    // Fetches page `page` of the list of the type; a type outside 0 to 3 sends nothing and
    // answers an empty data source with error "2".
    static void messageWithBlock(Block block, int type, int page);
    // A reply read for the type: error "2" with no records for a result other than 1000,
    // else the records in reply order and error "0".
    static Analysed analyticalData(const pf::Value& reply, int type);
    // A millisecond time text as a relative date text.
    static std::string dataString(const std::string& time);

    bool operator==(const WDMessageInfo&) const = default;
};
