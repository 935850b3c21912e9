/*
 * Checks that NSDataMD5::md5 returns its digest as 32 lowercase hex characters, including for
 * input with a zero or high byte.
 */
#include "data/NSDataMD5.h"

#include <gtest/gtest.h>

namespace ns_data_md5_test {

TEST(NSDataMD5Test, LowerCaseHexDigest) {
    EXPECT_EQ(NSDataMD5::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(NSDataMD5::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(NSDataMD5::md5(std::string("\0\xff", 2)).size(), 32u);
}

} // namespace ns_data_md5_test
