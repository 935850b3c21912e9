#include "widgets/QBDirectImage.h"

#include "platform/foundation/Log.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"
#include "tests/widgets/QBWebViewWithImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qb_direct_image_test {

TEST(QBDirectImage, LoadsANewAddressOnceIntoTheRoundPicture) {
    tk::FakeServer server;
    server.route("/head.png", tk::Reply::bytes(widgets_test::pngBytes(30, 30), "image/png"));
    server.route("/other.png", tk::Reply::bytes(widgets_test::pngBytes(20, 20), "image/png"));
    server.route("/broken.png", tk::Reply::text("no picture here"));
    tk::TestEnvironment env(tk::serving(server.host()));

    auto view = QBDirectImage::initWithFrame({0, 0, 44, 60});
    EXPECT_EQ(view->backgroundColor(), pf::Color::clear());
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->subviews()[0]->frame(), pf::Rect(0, 0, 44, 44));
    EXPECT_EQ(view->subviews()[0]->backgroundColor(), pf::Color::whiteColor());
    EXPECT_EQ(view->subviews()[0]->layer().cornerRadius(), 22);
    EXPECT_EQ(view->headImage()->frame(), pf::Rect(3, 3, 38, 38));
    EXPECT_EQ(view->headImage()->layer().cornerRadius(), 19);
    EXPECT_TRUE(view->headImage()->clipsToBounds());

    view->setImageUrl(server.url("/head.png"));
    ASSERT_TRUE(env.runUntil([&] { return view->headImage()->image() != nullptr; }));
    EXPECT_EQ(view->headImage()->image()->pixelWidth(), 30);
    view->setImageUrl(server.url("/head.png"));
    env.advance(1);
    EXPECT_EQ(server.requestCount(), 1u);

    // A reply for an address the view left behind is not put in.
    view->setImageUrl(server.url("/broken.png"));
    view->setImageUrl(server.url("/other.png"));
    ASSERT_TRUE(env.runUntil([&] { return view->headImage()->image()->pixelWidth() == 20; }));
    ASSERT_TRUE(env.runUntil([&] { return server.requestCount() == 3; }));
    env.advance(1);
    EXPECT_EQ(view->headImage()->image()->pixelWidth(), 20);

    view->setImageUrl(server.url("/broken.png"));
    env.runUntil([&] { return !pf::Log::shared().lines().empty(); });
    const auto& lines = pf::Log::shared().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("图片加载失败,失败原因:", 0) == 0; }));
}

} // namespace qb_direct_image_test
