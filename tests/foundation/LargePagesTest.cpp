#include "platform/foundation/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace large_pages_test {

TEST(LargePages, BuffersGrowKeepingTheirBytesAndZeroingTheNew) {
    struct Case {
        size_t held;
        size_t asked;
    };
    for (const Case c : {Case{0, 0}, Case{0, 100}, Case{10, 5}, Case{100, 3u << 20}, Case{3u << 20, (12u << 20) + 7}}) {
        SCOPED_TRACE(std::to_string(c.held) + " to " + std::to_string(c.asked));
        std::vector<uint8_t> buffer(c.held, 7);
        pf::resizeLarge(buffer, c.asked);
        ASSERT_EQ(buffer.size(), c.asked);
        for (size_t i = 0; i < c.asked; ++i) {
            ASSERT_EQ(buffer[i], i < c.held ? 7 : 0) << i;
        }
    }
}

TEST(LargePages, ReservedVectorsKeepTheirElements) {
    for (const size_t count : {size_t{0}, size_t{3}, size_t{1} << 20}) {
        SCOPED_TRACE(count);
        std::vector<std::string> items{"京剧", std::string(100, 'x')};
        pf::reserveLarge(items, count);
        EXPECT_GE(items.capacity(), count);
        EXPECT_EQ(items, (std::vector<std::string>{"京剧", std::string(100, 'x')}));
    }
}

TEST(LargePages, LargeBlocksAreUsableWholeAndFreedAsAnyOther) {
    for (const size_t bytes :
         {size_t{1}, size_t{4096}, (size_t{2} << 20) - 1, size_t{2} << 20, (size_t{5} << 20) + 3}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<uint8_t*>(pf::mallocLarge(bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xab, bytes);
        EXPECT_EQ(block[bytes - 1], 0xab);
        block = static_cast<uint8_t*>(std::realloc(block, bytes + 4096));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block[bytes - 1], 0xab) << "realloc keeps the bytes";
        std::free(block);
    }
    pf::adviseLargePages(nullptr, 1u << 30); // nothing to advise: no effect
}

} // namespace large_pages_test
