// The full-screen overlay of a topic's picture, opened by the tablet forum list over its tab:
// its size and address, closing by a touch outside the picture, and saving by a long press.
#include "driver/UIDriver.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanViewController.h"
#include "forum/WDImageViewController.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wd_image_view_controller_test {

// ServerFirst is the first base so that the fake server is built before tk::TestScene, whose
// constructor already reads server.host(); C++ builds bases in the order they are listed.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        // The server answers /topic.png with a blank 1000 by 500 PNG, which is the picture the
        // overlay later downloads into its image view.
        server.route("/topic.png", tk::Reply::bytes(*pf::Image::blank({1000, 500}, 1, "topic")->pngData(), "image/png"));
        hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        window->setRootViewController(hudong);
        list = hudong->luntanVC();
        // A short advance of the scene clock before any test step drives the overlay.
        advance(0.01);
    }
    // The overlay adds its own &width= parameter after this guid query, as the suffixes in the
    // first test show.
    std::string url() const { return "http://" + server.host() + "/topic.png?guid=1"; }
    // Opens the overlay of a picture of the size and lets it fade in.
    std::shared_ptr<WDImageViewController> open(pf::Size size) {
        // The image passed here only sets the overlay's size, and 0.3 seconds covers its fade-in;
        // imageVC() stays null when showPicture opened nothing.
        list->showPicture(url(), pf::Image::blank(size, 1, "shown"));
        advance(0.3);
        return list->imageVC();
    }
    // This is true only if the text is found inside scope and the label or one of its ancestors is
    // a CustomAlertView. A missing label gives a null start, so the loop never runs and the result
    // is false.
    bool toastShows(const pf::View& scope, const std::string& text) const {
        auto label = ui.within(scope).findText(text);
        for (pf::View* v = label.get(); v; v = v->superview())
            if (dynamic_cast<CustomAlertView*>(v)) return true;
        return false;
    }
    std::shared_ptr<QBHudongViewController_iPad> hudong;
    std::shared_ptr<QBIPadLuntanViewController> list;
};

TEST(TopicPictureOverlay, ShowsThePictureFiveHundredHighInTheMiddle) {
    struct Case {
        pf::Size picture;
        double width;
        const char* suffix;
    };
    // The width follows the picture's shape at a fixed height of 500: 1000x500 gives 1000, 300x600
    // gives 500/600*300 = 250, and 7x3 gives 1166.67. The URL prints it with six decimals.
    for (const Case& c : std::vector<Case>{{{1000, 500}, 1000, "&width=1000.000000"},
                                           {{300, 600}, 250, "&width=250.000000"},
                                           {{7, 3}, 500.0 / 3 * 7, "&width=1166.666667"}}) {
        Scene s;
        auto overlay = s.open(c.picture);
        ASSERT_NE(overlay, nullptr);
        auto view = overlay->view();
        // The overlay hangs on the hudong view, so it covers the whole tab and not only the list.
        EXPECT_EQ(view->superview(), s.hudong->view().get());
        EXPECT_EQ(view->alpha(), 1);
        // The backdrop fills the overlay and is black at 70% opacity, so the tab shows dimly
        // through it.
        EXPECT_EQ(overlay->backdrop()->frame(), view->bounds());
        EXPECT_EQ(overlay->backdrop()->alpha(), 0.7);
        EXPECT_EQ(overlay->backdrop()->backgroundColor(), pf::Color::black());
        auto picture = overlay->imageView();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->superview(), view.get());
        EXPECT_EQ(picture->bounds().width(), c.width);
        EXPECT_EQ(picture->bounds().height(), 500);
        EXPECT_EQ(picture->center(), pf::Point(512, 384));
        EXPECT_EQ(picture->imageURL(), s.url() + c.suffix);
    }
}

// Both a null image and an image of zero height are refused, and no overlay controller is created.
TEST(TopicPictureOverlay, NoPictureOpensNothing) {
    Scene s;
    s.list->showPicture(s.url(), nullptr);
    s.list->showPicture(s.url(), pf::Image::blank({100, 0}, 1, "flat"));
    EXPECT_EQ(s.list->imageVC(), nullptr);
}

// The 500-high picture is centred at y 384, so it spans y 134 to 634. A tap at 384 lands on the
// picture and is ignored, while a tap at 20 hits the backdrop and starts a 0.2 second close.
TEST(TopicPictureOverlay, ATouchOutsideThePictureClosesIt) {
    Scene s;
    auto overlay = s.open({1000, 500});
    auto view = overlay->view();
    s.ui.tapAt({512, 384});
    s.advance(0.3);
    EXPECT_EQ(view->superview(), s.hudong->view().get()) << "inside";
    s.ui.tapAt({512, 20});
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*view), 0.2);
    s.advance(0.3);
    EXPECT_EQ(view->superview(), nullptr);
}

// The prompt needs a press longer than 0.9 seconds, and 1.1 is enough. Saving only succeeds when
// photo access is granted, and either way a toast appears inside the overlay, which stays open.
TEST(TopicPictureOverlay, ALongPressAsksBeforeSaving) {
    struct Case {
        bool granted;
        const char* toast;
    };
    for (const Case& c : std::vector<Case>{{true, "保存图片成功"}, {false, "保存图片失败"}}) {
        Scene s;
        pf::PhotoAlbum::shared().setAccessGranted(c.granted);
        auto overlay = s.open({1000, 500});
        // The long press only works once the picture has arrived from the fake server.
        ASSERT_TRUE(s.runUntil([&] { return overlay->imageView()->image() != nullptr; }));
        ASSERT_TRUE(s.ui.longPress(*overlay->imageView(), 0.9));
        s.advance(0.5);
        EXPECT_EQ(s.ui.findText("下载此张图片"), nullptr) << "too short";
        ASSERT_TRUE(s.ui.longPress(*overlay->imageView(), 1.1));
        s.advance(0.5);
        ASSERT_NE(s.ui.findText("下载此张图片"), nullptr);
        ASSERT_TRUE(s.ui.tapText("确定"));
        s.advance(0.3);
        EXPECT_TRUE(s.toastShows(*overlay->view(), c.toast)) << c.toast;
        EXPECT_EQ(pf::PhotoAlbum::shared().savedFiles().size(), c.granted ? 1u : 0u);
        EXPECT_EQ(overlay->view()->superview(), s.hudong->view().get()) << "still open";
    }
}

} // namespace wd_image_view_controller_test
