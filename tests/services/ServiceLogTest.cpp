#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Analytics.h"
#include "platform/services/ObjectStorageClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace service_log_test {

struct Quiet : pf::WeiboClientDelegate, pf::WeiboRequestDelegate, pf::ObjectStorageDelegate {
    int ended = 0;
    void weiboRequestDidFinish(pf::WeiboRequest&, const pf::Value&) override { ++ended; }
    void weiboRequestDidFail(pf::WeiboRequest*, const pf::WeiboError&) override { ++ended; }
    void objectStorageDidFinish(pf::ObjectStoragePut&, const pf::ObjectStorageResult&) override { ++ended; }
    void objectStorageDidFail(pf::ObjectStoragePut&, const pf::ObjectStorageError&) override { ++ended; }
};

TEST(ServiceLog, NoKeySecretOrTokenReachesTheLog) {
    tk::FakeServer server;
    server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::text("denied", 403); });
    tk::TestEnvironment te{tk::serving(server.host())};
    auto quiet = std::make_shared<Quiet>();
    const std::string weiboToken = "2.00WbToKen";
    const std::string qqToken = "QqT0ken9";
    const std::string openId = "0PenId77";
    const std::string code = "WxC0de55";

    pf::Analytics::shared().startWithAppkey(pf::Config::text("analytics.appKey"), 6);
    auto& push = pf::PushClient::shared();
    push.bindChannel({});
    push.registerChannel(nullptr, pf::Config::text("push.apiKey"), 0, false, false, "", true);

    auto qq = pf::QQClient::create(pf::Config::text("qq.appId"), {});
    qq->authorize({"get_user_info"}, qq->appId(), false);
    qq->handleOpenURL("tencent" + qq->appId() + "://qzapp?access_token=" + qqToken + "&openid=" + openId);
    auto& wechat = pf::WeChatClient::shared();
    wechat.registerApp(pf::Config::text("weixin.appId"));
    wechat.handleOpenURL(wechat.authorizationURL(code, "s"), {});

    auto weibo =
        pf::WeiboClient::create(pf::Config::text("weibo.appKey"), pf::Config::text("weibo.appSecret"), "", quiet);
    weibo->requestWithURL("users/show.json", {}, "GET", quiet);
    weibo->logIn();
    weibo->handleOpenURL("sinaweibosso." + weibo->appKey() + "://?access_token=" + weiboToken +
                         "&expires_in=600&uid=5");
    te.advance(0);
    weibo->requestWithURL("users/show.json", {}, "GET", quiet);

    auto storage =
        pf::ObjectStorageClient::create(pf::Config::text("storage.endpoint"), pf::Config::text("storage.accessKeyId"),
                                        pf::Config::text("storage.accessKeySecret"));
    storage->setDelegate(quiet);
    const std::string file = pf::Paths::join(pf::Paths::tmp(), "a.jpg");
    ASSERT_TRUE(pf::Files::writeAtomic(file, "jpeg"));
    storage->putObject("vuziroziz", "a.jpg", file, {})->start();
    ASSERT_TRUE(te.runUntil([&] { return quiet->ended >= 3; }));
    te.advance(1);

    const std::vector<std::string> secrets{pf::Config::text("analytics.appKey"),
                                           pf::Config::text("push.apiKey"),
                                           pf::Config::text("qq.appId"),
                                           pf::Config::text("weixin.appId"),
                                           pf::Config::text("weixin.appSecret"),
                                           pf::Config::text("weibo.appKey"),
                                           pf::Config::text("weibo.appSecret"),
                                           pf::Config::text("storage.accessKeyId"),
                                           pf::Config::text("storage.accessKeySecret"),
                                           weiboToken,
                                           qqToken,
                                           openId,
                                           code};
    const auto& lines = pf::Log::shared().lines();
    EXPECT_GE(lines.size(), 5u);
    for (const std::string& line : lines) {
        for (const std::string& secret : secrets) {
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

} // namespace service_log_test
