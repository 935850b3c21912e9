// Each two-state picture shows its state: the sex toggle highlights the word the form
// records, a check mark, a like and a follow button look done only in their done state.
#include "tests/account/TwoStatePictures.h"
#include "platform/ui/Image.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace two_state_pictures_test {

bool near(const pf::Color& c, int r, int g, int b) {
    return c.alpha > 0.9 && std::abs(c.red - r) < 14 && std::abs(c.green - g) < 14 && std::abs(c.blue - b) < 14;
}

bool holds(const pf::Image& image, int r, int g, int b) {
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (near(image.pixelAt(x, y), r, g, b)) return true;
    return false;
}

TEST(TwoStatePictures, TheSexToggleHighlightsTheChosenWord) {
    tk::TestScene s;
    // Selected means male: its picture fills the half of "男" (the left one).
    const struct {
        const char* picture;
        bool maleFilled;
    } cases[] = {{"cell_selectsex_1", true}, {"cell_selectsex_2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const auto image = pf::Image::named(c.picture);
        ASSERT_FALSE(image->isMissing());
        const double k = image->scale();
        const int y = static_cast<int>(15 * k);
        EXPECT_EQ(two_state_pictures::isAccent(image->pixelAt(static_cast<int>(12 * k), y)), c.maleFilled);
        EXPECT_EQ(two_state_pictures::isAccent(image->pixelAt(static_cast<int>(108 * k), y)), !c.maleFilled);
    }
}

TEST(TwoStatePictures, DoneAndNotDoneMarksDifferInTheirColour) {
    tk::TestScene s;
    struct Mark {
        const char* picture;
        int r, g, b;
        bool shows;
    };
    const std::vector<Mark> cases{
        {"cell_select", 0x2a, 0xae, 0x67, true}, // bound: the green check
        {"cell_cor", 0x2a, 0xae, 0x67, false},
        {"post_like_1", 0xd1, 0x2f, 0x22, true}, // liked: the red heart
        {"post_like_0", 0xd1, 0x2f, 0x22, false},
        {"weibo_friend_add", 0xfe, 0x6d, 0x34, true}, // not followed yet: the accent "+ 关注"
        {"weibo_friend", 0xfe, 0x6d, 0x34, true},
        {"ipad_weibo_friend", 0xfe, 0x6d, 0x34, true},
        {"weibo_friend_delete", 0xfe, 0x6d, 0x34, false}, // followed: grey "已关注"
        {"ipad_weibo_friend_delete", 0xfe, 0x6d, 0x34, false},
        {"weibo_friend_delete", 0xa3, 0xa3, 0xa3, true},
        {"ipad_weibo_friend_delete", 0xa3, 0xa3, 0xa3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const auto image = pf::Image::named(c.picture);
        ASSERT_FALSE(image->isMissing());
        EXPECT_EQ(holds(*image, c.r, c.g, c.b), c.shows);
    }
}

} // namespace two_state_pictures_test
