// The share sheet on the phone at two widths and on the tablet: where its buttons, labels and
// close button sit, how it slides in, and what a tap or a touch elsewhere does.
#include "account/QBShareView.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace share_sheet_test {

const std::vector<std::string> kStandard{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博"};
const std::vector<std::string> kForum{"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博", "举报"};
const std::vector<std::string> kWallpaper{"保存到相册", "QQ好友",   "QQ空间",    "微信好友",
                                          "微信朋友圈", "新浪微博", "用邮件发送"};

struct Recorder : QBShareViewDelegate {
    bool answers = true;
    bool answersShareViewDidSelecte() const override { return answers; }
    void shareViewDidSelecteWithButtonIndex(QBShareView& sheet, int index) override {
        indexes.push_back(index);
        alphaWhenTold = sheet.alpha();
    }
    std::vector<int> indexes;
    double alphaWhenTold = -1;
};

struct Device {
    const char* name;
    bool tablet;
    double width, height;
};

const Device kPhone320{"phone 320", false, 320, 568};
const Device kPhone375{"phone 375", false, 375, 667};
const Device kTablet{"tablet", true, 1024, 768};

struct Scene : tk::TestScene {
    explicit Scene(const Device& d) : tk::TestScene({.tablet = d.tablet}) {
        if (!d.tablet) {
            pf::Environment::current().device().screenWidth = d.width;
            pf::Environment::current().device().screenHeight = d.height;
            window->setFrame({0, 0, d.width, d.height});
            root()->view()->setFrame(window->bounds());
        }
    }
    std::shared_ptr<QBShareView> show(const std::vector<std::string>& titles) {
        auto sheet = QBShareView::initWithShareTitlesArray(titles);
        sheet->setDelegate(recorder);
        sheet->showInView(screen());
        advance(QBShareView::kAnimationDuration);
        return sheet;
    }
    // A point of the panel in window coordinates.
    pf::Point inPanel(const QBShareView& sheet, double x, double y) {
        const pf::Rect panel = sheet.panel()->frame();
        return sheet.convertPoint({panel.x() + x, panel.y() + y}, nullptr);
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(ShareSheet, LaysOutRowsOfFourWithLabelsBelow) {
    struct Case {
        Device device;
        std::vector<std::string> titles;
        // Frames of the first, fourth and fifth buttons and of the last one, in the panel.
        pf::Rect first, fourth, fifth, last;
    };
    const double w375 = 375.0 / 4;
    const std::vector<Case> cases{
        {kPhone320, kStandard, {20, 15, 40, 40}, {260, 15, 40, 40}, {20, 85, 40, 40}, {20, 85, 40, 40}},
        {kPhone320, kForum, {20, 15, 40, 40}, {260, 15, 40, 40}, {20, 85, 40, 40}, {100, 85, 40, 40}},
        {kPhone320, kWallpaper, {20, 15, 40, 40}, {260, 15, 40, 40}, {20, 85, 40, 40}, {180, 85, 40, 40}},
        {kPhone375,
         kWallpaper,
         {w375 / 2 - 20, 15, 40, 40},
         {3 * w375 + w375 / 2 - 20, 15, 40, 40},
         {w375 / 2 - 20, 85, 40, 40},
         {2 * w375 + w375 / 2 - 20, 85, 40, 40}},
        {kTablet, kStandard, {20, 30, 40, 40}, {260, 30, 40, 40}, {20, 100, 40, 40}, {20, 100, 40, 40}},
        {kTablet, kWallpaper, {20, 30, 40, 40}, {260, 30, 40, 40}, {20, 100, 40, 40}, {180, 100, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device.name) + ", " + std::to_string(c.titles.size()) + " titles");
        Scene s(c.device);
        auto sheet = QBShareView::initWithShareTitlesArray(c.titles);
        EXPECT_EQ(sheet->frame(), pf::Rect(0, 0, c.device.width, c.device.height));
        EXPECT_EQ(sheet->alpha(), 0);
        const auto& buttons = sheet->shareButtons();
        const auto& labels = sheet->shareLabels();
        ASSERT_EQ(buttons.size(), c.titles.size());
        ASSERT_EQ(labels.size(), c.titles.size());
        EXPECT_EQ(buttons[0]->frame(), c.first);
        EXPECT_EQ(buttons[3]->frame(), c.fourth);
        EXPECT_EQ(buttons[4]->frame(), c.fifth);
        EXPECT_EQ(buttons.back()->frame(), c.last);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const pf::Rect b = buttons[i]->frame();
            EXPECT_EQ(labels[i]->frame(), pf::Rect(b.x() - 5, b.y() + 45, 50, 10));
            EXPECT_EQ(labels[i]->text(), c.titles[i]);
            EXPECT_EQ(buttons[i]->superview(), sheet->panel().get());
        }
        if (c.device.tablet) {
            EXPECT_EQ(sheet->closeButton(), nullptr);
            EXPECT_EQ(sheet->panel()->frame(), pf::Rect(352, 768, 320, 200));
            EXPECT_EQ(sheet->panel()->layer().cornerRadius(), 10);
        } else {
            ASSERT_NE(sheet->closeButton(), nullptr);
            EXPECT_EQ(sheet->closeButton()->frame(), pf::Rect((c.device.width - 20) / 2, 150, 40, 40));
            EXPECT_EQ(sheet->panel()->frame(), pf::Rect(0, c.device.height, c.device.width, 200));
        }
    }
}

TEST(ShareSheet, PicturesFollowTheExactTitle) {
    Scene s(kPhone320);
    const std::vector<std::string> titles{"QQ好友", "QQ空间",     "微信好友",   "微信朋友圈", "新浪微博",
                                          "举报",   "保存到相册", "用邮件发送", "QQ好友 "};
    const std::vector<std::string> pictures{"share_platform_qqfriends",
                                            "share_platform_qzone",
                                            "share_platform_wechat",
                                            "share_platform_wechattimeline",
                                            "share_platform_sina",
                                            "share_report",
                                            "share_save_image",
                                            "share_send_mail",
                                            ""};
    auto sheet = QBShareView::initWithShareTitlesArray(titles);
    for (size_t i = 0; i < titles.size(); ++i) {
        auto picture = sheet->shareButtons()[i]->backgroundImage(pf::ControlState::Normal);
        EXPECT_EQ(picture ? picture->name() : "", pictures[i]) << titles[i];
    }
    EXPECT_EQ(sheet->closeButton()->backgroundImage(pf::ControlState::Normal)->name(), "share_close");
}

TEST(ShareSheet, ShowingSlidesThePanelIn) {
    for (const Device& d : {kPhone320, kPhone375, kTablet}) {
        SCOPED_TRACE(d.name);
        Scene s(d);
        auto sheet = QBShareView::initWithShareTitlesArray(kStandard);
        sheet->showInView(s.screen());
        EXPECT_EQ(sheet->alpha(), 1);
        EXPECT_EQ(sheet->superview(), s.screen().get());
        EXPECT_EQ(pf::Animator::shared().runningCount(), 1u);
        EXPECT_EQ(sheet->panel()->frame().y(), d.tablet ? 284 : d.height - 200);
        s.advance(QBShareView::kAnimationDuration);
        EXPECT_EQ(pf::Animator::shared().runningCount(), 0u);
        EXPECT_EQ(sheet->panel()->frame().x(), d.tablet ? 352 : 0);
    }
}

TEST(ShareSheet, ATapReportsItsPositionBeforeTheFadeAndTheSheetLeaves) {
    struct Case {
        Device device;
        std::vector<std::string> titles;
        std::string tapped;
        int index;
        bool answers;
    };
    const std::vector<Case> cases{
        {kPhone320, kStandard, "QQ好友", 0, true},  {kPhone375, kWallpaper, "QQ好友", 1, true},
        {kTablet, kForum, "举报", 5, true},         {kPhone320, {"QQ好友", "其他"}, "其他", 1, true},
        {kTablet, kStandard, "新浪微博", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device.name) + " " + c.tapped);
        Scene s(c.device);
        s.recorder->answers = c.answers;
        auto sheet = s.show(c.titles);
        ASSERT_TRUE(s.ui.tapAccessibilityLabel(c.tapped));
        EXPECT_EQ(s.recorder->indexes, c.answers ? std::vector<int>{c.index} : std::vector<int>{});
        if (c.answers) {
            EXPECT_EQ(s.recorder->alphaWhenTold, 1);
        }
        EXPECT_EQ(sheet->alpha(), 0);
        EXPECT_EQ(sheet->superview(), s.screen().get());
        s.advance(QBShareView::kAnimationDuration);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST(ShareSheet, ClosingWithoutAChoice) {
    enum class Touch { Dimmed, BetweenButtons, CloseButton };
    struct Case {
        Device device;
        Touch touch;
        bool closes;
    };
    const std::vector<Case> cases{
        {kPhone320, Touch::Dimmed, true},          {kTablet, Touch::Dimmed, true},
        {kPhone320, Touch::BetweenButtons, false}, {kTablet, Touch::BetweenButtons, false},
        {kPhone375, Touch::CloseButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device.name) + " " + std::to_string(static_cast<int>(c.touch)));
        Scene s(c.device);
        auto sheet = s.show(kWallpaper);
        if (c.touch == Touch::Dimmed) s.ui.tapAt({10, 10});
        if (c.touch == Touch::BetweenButtons) s.ui.tapAt(s.inPanel(*sheet, 70, 70));
        if (c.touch == Touch::CloseButton) {
            ASSERT_TRUE(s.ui.tap(*sheet->closeButton()));
        }
        s.advance(1);
        EXPECT_TRUE(s.recorder->indexes.empty());
        EXPECT_EQ(sheet->superview() == nullptr, c.closes);
    }
}

} // namespace share_sheet_test
