// The sample server's one record of conversations: every letter list pages it at its own size
// with the same partners, faces and counts, and the conversations end as the lists say.
#include "messages/SixinInfo.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "sample/SampleLetters.h"
#include "sample/SampleUnreadLetters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace sample_unread_letters_test {

// Asks the sample unread letters for one path, page size and page at a fixed time. When there is
// no answer, the expectation fails and an empty Value is returned.
pf::Value letterPage(const std::string& path, const std::string& size, int page) {
    auto body = sample::SampleUnreadLetters::answer(path, size, std::to_string(page), "127.0.0.1:1", 1.8e9);
    EXPECT_TRUE(body.has_value());
    return pf::parseJSON(body.value_or("")).value_or(pf::Value());
}

// Every row of a list, by partner: its count, face, name, last letter and time.
std::map<std::string, std::string> wholeList(const std::string& path, const std::string& size) {
    // Reads pages 1 to 10 and keys each row by its sender. A failed emplace means a partner
    // appeared twice, whether on one page or across pages. Each row must be addressed to 20417,
    // and its message must decode.
    std::map<std::string, std::string> rows;
    for (int page = 1; page <= 10; ++page) {
        const pf::Value reply = letterPage(path, size, page);
        EXPECT_EQ(pf::integerAt(reply, "result"), 1000);
        for (const auto& row : pf::member(reply, "letterlist")) {
            const SixinInfo info = SixinInfo::infoWithDict(row);
            EXPECT_EQ(info.besenduserid, "20417");
            EXPECT_TRUE(pf::nonLossyASCIIDecode(info.msgtext).has_value()) << info.msgtext;
            EXPECT_TRUE(rows.emplace(info.senduserid, info.unreadlettercount + " " + info.singerimgurl + " " +
                                                          info.singername + " " + info.msgtext + " " + info.createtime)
                            .second)
                << "partner listed twice: " << info.senduserid;
        }
    }
    return rows;
}

// The centre's list at size 20 has 40 partners, including 2046 and 3051. The unread list with no
// size, and the user's own list at sizes 10 and 50, must yield exactly the same rows. The letter
// conversation path gets no answer here.
TEST(SampleUnreadLetters, EveryLetterListShowsTheSameConversations) {
    const auto centre = wholeList("/mivost/GetUnReadLetterList", "20");
    EXPECT_EQ(centre.size(), 40u);
    EXPECT_TRUE(centre.count("2046") && centre.count("3051"));
    for (const auto& [path, size] : {std::pair{"/mivost/GetUnReadLetterList", ""},
                                     std::pair{"/mivost/GetMyLetterList", "10"},
                                     std::pair{"/mivost/GetMyLetterList", "50"}})
        EXPECT_EQ(wholeList(path, size), centre) << path << " " << size;
    std::set<std::string> counts;
    // The unread count is the row text before its first space; across all partners the counts are
    // exactly 0 to 3.
    for (const auto& [sid, row] : centre) counts.insert(row.substr(0, row.find(' ')));
    EXPECT_EQ(counts, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_FALSE(sample::SampleUnreadLetters::answer("/mivost/GetLetterList", "", "1", "h", 0));
}

TEST(SampleUnreadLetters, AConversationEndsInTheListsLetterAfterItsUnreadOnes) {
    // For each partner, page 1 of its conversation reports the partner's unread count and holds
    // more letters than that. It ends with the partner's last letter, whose createtime is the
    // partner's time in seconds times 1000. The last unread-count letters are all sent by the
    // partner.
    for (const int64_t sid : {2046, 3051, 4102, 4133, 4477}) {
        const auto partner = sample::SampleUnreadLetters::partner(sid, 1.8e9);
        ASSERT_TRUE(partner) << sid;
        const auto body = sample::SampleLetters::answer("/mivost/GetLetterList", std::to_string(sid), "1", "h", 1.8e9);
        const pf::Value reply = pf::parseJSON(body.value_or("")).value_or(pf::Value());
        EXPECT_EQ(pf::integerAt(reply, "unreadcount"), partner->unread) << sid;
        const pf::Value& list = pf::member(reply, "letterlist");
        ASSERT_GT(pf::count(list), static_cast<size_t>(partner->unread)) << sid;
        const pf::Value& last = pf::element(list, pf::count(list) - 1);
        EXPECT_EQ(pf::nonLossyASCIIDecode(pf::textAt(last, "msgtext")).value_or(""), partner->letter) << sid;
        EXPECT_EQ(pf::integerAt(last, "createtime"), static_cast<int64_t>(partner->time * 1000)) << sid;
        // The unread ones are the partner's.
        for (int64_t i = 0; i < partner->unread; ++i) {
            const pf::Value& row = pf::element(list, pf::count(list) - 1 - static_cast<size_t>(i));
            EXPECT_EQ(pf::integerAt(row, "senduserid"), sid) << sid << " " << i;
        }
    }
}

} // namespace sample_unread_letters_test
