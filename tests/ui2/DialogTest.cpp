#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialog_test {

class Answers : public pf::AlertViewDelegate, public pf::ActionSheetDelegate {
public:
    std::vector<std::string> events;
    void alertViewClickedButtonAtIndex(pf::AlertView& a, int i) override {
        events.push_back("alert clicked " + std::to_string(i) + " visible=" + std::to_string(a.isVisible()));
    }
    void alertViewDidDismissWithButtonIndex(pf::AlertView& a, int i) override {
        events.push_back("alert dismissed " + std::to_string(i) + " visible=" + std::to_string(a.isVisible()));
    }
    void actionSheetClickedButtonAtIndex(pf::ActionSheet&, int i) override {
        events.push_back("sheet clicked " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(pf::ActionSheet&, int i) override {
        events.push_back("sheet dismissed " + std::to_string(i));
    }
};

struct Fixture : tk::TestScene {
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST(Dialogs, ActionSheetPutsTheDestructiveButtonFirstAndCancelLast) {
    struct Case {
        std::string cancel, destructive;
        std::vector<std::string> others;
        std::vector<std::string> order;
        int cancelIndex, destructiveIndex;
    };
    const std::vector<Case> cases{
        {"取消", "删除", {"举报", "分享"}, {"删除", "举报", "分享", "取消"}, 3, 0},
        {"取消", "", {"拍照", "从相册选择"}, {"拍照", "从相册选择", "取消"}, 2, -1},
        {"", "删除", {}, {"删除"}, -1, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        auto sheet = pf::ActionSheet::create("", f.answers, c.cancel, c.destructive, c.others);
        EXPECT_EQ(sheet->buttonTitles(), c.order);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
    }

    Fixture f;
    // The screen keeps no reference: showing keeps the sheet alive.
    pf::ActionSheet::create("选择照片", f.answers, "取消", "删除", {"举报"})->showInView(*f.window);
    ASSERT_EQ(f.ui.dialogs().size(), 1u);
    EXPECT_EQ(f.ui.dialogs()[0]->title(), "选择照片");
    EXPECT_TRUE(f.ui.tapDialogButton("删除"));
    EXPECT_EQ(f.answers->events, (std::vector<std::string>{"sheet clicked 0", "sheet dismissed 0"}));
    EXPECT_TRUE(f.ui.dialogs().empty());
    EXPECT_FALSE(f.ui.tapDialogButton("取消"));
}

TEST(Dialogs, AlertCancelIsIndexZeroAndOthersFollow) {
    Fixture f;
    auto alert = pf::AlertView::create("提示", "您现在使用的是3G网络", f.answers, "取消", {"确定", "稍后"});
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    EXPECT_EQ(alert->addButtonWithTitle("更多"), 3);
    auto plain = pf::AlertView::create("", "网络连接失败", f.answers, "", {"好"});
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->buttonTitleAtIndex(0), "好");

    alert->show();
    plain->show();
    EXPECT_EQ(f.ui.dialogs().size(), 2u);
    // The newest dialog with the button answers.
    EXPECT_TRUE(f.ui.tapDialogButton("确定"));
    EXPECT_TRUE(f.ui.tapDialogButton(0));
    EXPECT_EQ(f.answers->events,
              (std::vector<std::string>{"alert clicked 1 visible=1", "alert dismissed 1 visible=0",
                                        "alert clicked 0 visible=1", "alert dismissed 0 visible=0"}));
    // Dismissed in code: only the dismissal is reported.
    alert->show();
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), true);
    EXPECT_EQ(f.answers->events.back(), "alert dismissed 0 visible=0");
    EXPECT_EQ(f.answers->events.size(), 5u);
}

} // namespace dialog_test
