// The vote pages of the sample server cast by a finger: a tap where a link is drawn follows
// it, the links drawn in link blue, on the phone page and the tablet panel alike; and the
// list counts the voters the result counts.
#include "data/WDUserManager.h"
#include "media/QBIPadVoteDetailViewController.h"
#include "media/QBVoteViewController.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/UrlRequest.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "sample/SampleServer.h"
#include "testkit/BundledSampleServer.h"
#include "testkit/TestScene.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vote_by_touch_test {

// Where a short line of the page is drawn, in the window: the page's lines one line height
// apart from its margin, each character its metric advance.
std::optional<pf::Point> drawnLine(const pf::WebView& web, const std::string& line) {
    const std::string& text = web.pageText();
    const size_t at = text.find(line);
    if (at == std::string::npos) return std::nullopt;
    double row = 0;
    for (size_t i = 0; i < at; ++i) row += text[i] == '\n' ? 1 : 0;
    const double size = pf::WebView::kPageFontSize;
    const pf::Point inPage{pf::WebView::kPageMargin + pf::TextMetric::width(line, pf::Font::systemFont(size)) / 2,
                           pf::WebView::kPageMargin + (row + 0.5) * pf::TextMetric::lineHeight(size)};
    return web.scrollView()->convertPoint(inPage, nullptr);
}

// Pixels of the drawn screen near the point that are link blue (much more blue than red).
int bluePixelsAround(pf::Point p) {
    const auto shot = pf::ScreenRenderer::drawScreen(1);
    int blue = 0;
    for (int y = static_cast<int>(p.y) - 8; y <= static_cast<int>(p.y) + 8; ++y) {
        for (int x = static_cast<int>(p.x) - 20; x <= static_cast<int>(p.x) + 20; ++x) {
            if (x < 0 || y < 0 || x >= shot->pixelWidth() || y >= shot->pixelHeight()) continue;
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(shot->pixelWidth()) + static_cast<size_t>(x)) * 4;
            const auto& px = shot->pixels();
            if (px[i + 2] > 150 && px[i] < 90 && px[i + 1] < 90) ++blue;
        }
    }
    return blue;
}

TEST(VoteByTouch, AFingerOnADrawnOptionChoosesItAndOnTheDrawnButtonCastsTheVote) {
    const auto server = tk::startBundledSampleServer();
    for (const bool tablet : {false, true}) {
        tk::TestScene s({.tablet = tablet, .serverHost = server->host()});
        pf::Value record = pf::Value::object();
        record["sid"] = tablet ? "7002" : "7001";
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        std::shared_ptr<pf::WebView> web;
        std::shared_ptr<QBIPadVoteDetailViewController> panel;
        if (tablet) {
            panel = QBIPadVoteDetailViewController::initWithNibName("QBIPadVoteDetailViewController");
            s.screen()->addSubview(panel->view());
            panel->setVoteID(1081);
            panel->setIsComplete(false);
            panel->reloadData();
            web = panel->myWebView();
        } else {
            auto vote = QBVoteViewController::initWithNibName("QBVoteViewController");
            vote->setVoteID(1081);
            auto nav = XXNavigationController::create(pf::ViewController::create());
            nav->setNavigationBarHidden(true);
            s.window->setRootViewController(nav);
            nav->pushViewController(vote, false);
            s.advance(0);
            web = vote->webView();
        }
        auto loaded = [&](const std::string& shown) {
            return s.runUntil([&] { return !web->isLoading() && web->pageText().find(shown) != std::string::npos; });
        };
        ASSERT_TRUE(loaded("○ 梅派")) << tablet;
        s.advance(0.5);
        const auto option = drawnLine(*web, "○ 梅派");
        ASSERT_TRUE(option);
        EXPECT_GT(bluePixelsAround(*option), 10) << "the option is drawn as a link " << tablet;
        s.ui.tapAt(*option);
        ASSERT_TRUE(loaded("● 梅派")) << tablet;
        EXPECT_NE(web->request().url.find("choice=1"), std::string::npos) << web->request().url;
        s.advance(0.5);
        const auto cast = drawnLine(*web, "确认投票");
        ASSERT_TRUE(cast);
        s.ui.tapAt(*cast);
        ASSERT_TRUE(loaded("投票成功")) << web->pageText();
        // The list counts the voters the result counts.
        const std::string& result = web->pageText();
        const size_t total = result.find("共 ");
        ASSERT_NE(total, std::string::npos);
        pf::UrlRequest list;
        list.url = "http://" + server->host() + "/mivost/api?method=vote&pagesize=30&pageno=1";
        list.timeout = 10;
        const auto reply = pf::parseJSON(pf::HttpEngine::sendSynchronous(list).value_or("")).value_or(pf::Value());
        int64_t listed = -1;
        for (size_t i = 0; i < pf::count(pf::member(reply, "votelist")); ++i) {
            const pf::Value& vote = pf::element(pf::member(reply, "votelist"), i);
            if (pf::integerAt(vote, "voteid") == 1081) listed = pf::integerAt(vote, "voteusercount");
        }
        EXPECT_EQ(std::to_string(listed) + " 票", result.substr(total + 4, result.find('\n', total) - total - 4));
    }
}

} // namespace vote_by_touch_test
