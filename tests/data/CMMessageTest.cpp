/*
 * Round-trips a CMMessage through archivedData and CMMessage::unarchive, whose result is tested
 * for presence before it is dereferenced. It also checks that several inputs which are not
 * archives give no message at all.
 */
#include "data/CMMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace cmmessage_test {

TEST(CMMessage, AnArchiveGivesBackAnEqualMessage) {
    CMMessage message;
    message.messageWasRead = true;
    // This is the largest signed 64-bit value, so any narrowing of the ID between archive and
    // unarchive would break the equality.
    message.messageID = 9223372036854775807LL;
    message.messageTitle = "标题";
    // The string is built with an explicit length of 3 so that the zero byte stays inside it.
    message.messageDescription = std::string("a\0b", 3);
    message.messageDateString = "2015/01/01";
    const auto back = CMMessage::unarchive(message.archivedData());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, message);

    CMMessage other = *back;
    other.messageWasRead = false;
    EXPECT_NE(other, message);
    EXPECT_TRUE(back->messageWasRead) << "a copy changes alone";
}

TEST(CMMessage, BytesThatAreNoArchiveGiveNoMessage) {
    // Both "{}" and an object naming another "$archiver" are well-formed JSON, so unarchive must
    // reject more than text that fails to parse.
    for (std::string_view junk : {"", "not an archive", "{}", R"({"$archiver":"other","$top":{}})"}) {
        EXPECT_FALSE(CMMessage::unarchive(junk)) << junk;
    }
}

} // namespace cmmessage_test
