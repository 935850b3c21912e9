#include "platform/net/HttpEngine.h"
#include "platform/net/HttpRequest.h"
#include "sample/SampleServer.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace servers_test {

std::optional<std::string> fetch(const std::string& url, long* status = nullptr) {
    pf::UrlRequest request;
    request.url = url;
    request.timeout = 10;
    return pf::HttpEngine::sendSynchronous(request, status);
}

TEST(FakeServer, RoutesByPathAndMethodAndLogsQueriesInOrder) {
    tk::FakeServer server;
    server.route("/mivost/api", tk::Reply::text("any"));
    server.route("/mivost/api", "category", tk::Reply::text("category"));
    EXPECT_EQ(fetch(server.url("/mivost/api?method=category")), "category");
    EXPECT_EQ(fetch(server.url("/mivost/api?method=contents")), "any");
    long status = 0;
    EXPECT_EQ(fetch(server.url("/elsewhere"), &status), "");
    EXPECT_EQ(status, 404);

    fetch(server.url("/q?b=%E6%88%8F&a=1+2&a=x%26y&flag"));
    auto last = server.lastRequest();
    EXPECT_EQ(last.path, "/q");
    EXPECT_EQ(last.queryRaw, (tk::Pairs{{"b", "%E6%88%8F"}, {"a", "1+2"}, {"a", "x%26y"}, {"flag", ""}}));
    EXPECT_EQ(last.query, (tk::Pairs{{"b", "戏"}, {"a", "1 2"}, {"a", "x&y"}, {"flag", ""}}));
    EXPECT_EQ(server.requestCount(), 4u);
}

TEST(FakeServer, StopsWhileARequestHangsAndTheEnvironmentEndsWithItRunning) {
    tk::TestEnvironment te;
    tk::FakeServer server;
    server.route("/hang", tk::Reply::hang());
    auto request = pf::HttpRequest::requestWithURL(server.url("/hang"));
    request->startAsynchronous();
    ASSERT_TRUE(server.waitForRequests(1));
    server.stop(); // returns although the handler still waits
    // The environment goes with the request still running: nothing reported, nothing leaked.
    request->setCompletionBlock([](pf::HttpRequest&) { ADD_FAILURE() << "reported after the end"; });
    request->setFailedBlock([](pf::HttpRequest&) { ADD_FAILURE() << "reported after the end"; });
}

TEST(FakeServer, AnswersEveryRequestOfManyParallelClients) {
    // Many more clients than cores: a client may be set aside between its connect and its
    // request, and the server must wait for the request rather than close the connection.
    tk::FakeServer server;
    server.route("/ping", tk::Reply::bytes("pong"));
    constexpr int kClients = 64;
    constexpr int kEach = 64;
    std::atomic<int> dropped{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                long status = 0;
                auto body = fetch(server.url("/ping?c=" + std::to_string(c) + "&i=" + std::to_string(i)), &status);
                if (body != "pong" || status != 200) ++dropped;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(dropped.load(), 0);
    EXPECT_EQ(server.requestCount(), size_t(kClients * kEach));
}

TEST(SampleServer, ServesJsonFilesByPathAndMethod) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    long status = 0;
    auto body = fetch("http://" + server->host() + "/mivost/api?method=category", &status);
    ASSERT_TRUE(body);
    EXPECT_EQ(status, 200);
    auto reply = pf::parseJSON(*body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(pf::textAt(*reply, "result"), "1000");
    EXPECT_GT(pf::count(pf::member(*reply, "categorylist")), 0u);

    for (const char* bad :
         {"/mivost/api?method=..%2Fsecret", "/mivost/../api?method=category", "/mivost/api?method=nothere"}) {
        fetch("http://" + server->host() + bad, &status);
        EXPECT_EQ(status, 404) << bad;
    }
}

TEST(SampleServer, AnswersAListByItsCategoryAndPageElseLessSpecifically) {
    std::string folder = (std::filesystem::temp_directory_path() / "opera-sample-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    std::filesystem::create_directories(folder + "/mivost/api");
    for (const char* name : {"contents", "contents-4", "contents-4-2", "vote", "vote-2"}) {
        std::ofstream(folder + "/mivost/api/" + name + ".json") << name;
    }
    std::string error;
    auto server = sample::SampleServer::start(folder, error);
    ASSERT_TRUE(server) << error;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"method=contents&categoryid=4&pageno=2", "contents-4-2"},
        {"pageno=2&categoryid=4&method=contents", "contents-4-2"},
        {"method=contents&categoryid=4&pageno=3", "contents-4"},
        {"method=contents&categoryid=4", "contents-4"},
        {"method=contents&categoryid=9&pageno=2", "contents"},
        {"method=contents&categoryid=..%2F4&pageno=2", "contents"},
        {"method=vote&pagesize=10&pageno=2", "vote-2"},
        {"method=vote&pageno=1", "vote"},
    };
    for (const auto& [query, file] : cases) {
        long status = 0;
        EXPECT_EQ(fetch("http://" + server->host() + "/mivost/api?" + query, &status), file) << query;
        EXPECT_EQ(status, 200) << query;
    }
    long status = 0;
    fetch("http://" + server->host() + "/mivost/api?method=nothere&categoryid=4&pageno=2", &status);
    EXPECT_EQ(status, 404);
    server.reset();
    std::filesystem::remove_all(folder);
}

TEST(SampleServer, WithoutItsFolderSaysSoAndDoesNotStart) {
    std::string error;
    EXPECT_FALSE(sample::SampleServer::start(sample::SampleServer::defaultFolder() + "/nothere", error));
    EXPECT_NE(error.find("nothere"), std::string::npos) << error;
}

TEST(SampleServer, ServesPicturesAndNamesItsOwnHostInItsFiles) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    long status = 0;
    auto list = fetch("http://" + server->host() + "/mivost/advertisement?method=advertisement", &status);
    ASSERT_TRUE(list);
    auto reply = pf::parseJSON(*list);
    ASSERT_TRUE(reply);
    const std::string picture = pf::textAt(pf::element(pf::member(*reply, "advertisementlist"), 0), "imageurl");
    EXPECT_EQ(picture, "http://" + server->host() + "/pictures/ad_iphone4.png");
    auto bytes = fetch(picture, &status);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(status, 200);
    EXPECT_GE(bytes->size(), 10000u);
    EXPECT_EQ(bytes->substr(1, 3), "PNG");

    for (const char* bad : {"/pictures/nothere.png", "/pictures/ad.png/x", "/pictures/a.b.png", "/pictures/ad.gif",
                            "/pictures/ad.png?method=x"}) {
        fetch("http://" + server->host() + bad, &status);
        EXPECT_EQ(status, 404) << bad;
    }
}

TEST(SampleServer, ServesTheLivePlaylist) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    long status = 0;
    auto playlist = fetch("http://" + server->host() + "/index.m3u8", &status);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(playlist->substr(0, 7), "#EXTM3U");
}

TEST(SampleServer, ServesEveryVideoItsListsName) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    const std::regex address(R"re("videositeurl"\s*:\s*"http://\{host\}(/videos/[^"]+)")re");
    size_t videos = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(sample::SampleServer::defaultFolder())) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), address), end; it != end; ++it) {
            long status = 0;
            auto playlist = fetch("http://" + server->host() + (*it)[1].str(), &status);
            ASSERT_TRUE(playlist) << (*it)[1];
            EXPECT_EQ(status, 200) << (*it)[1];
            EXPECT_EQ(playlist->substr(0, 7), "#EXTM3U") << (*it)[1];
            ++videos;
        }
    }
    EXPECT_GT(videos, 0u);
}

TEST(SampleServer, AnswersTheAccountRequestsAndTheUsersHeadPicture) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    const std::string base = "http://" + server->host();
    long status = 0;
    for (const char* path :
         {"/get.mvc/userloginVerify?phone=1&password=2&appid=1217",
          "/get.mvc/isHaveSinger?wbqqid=t/o&type=3&versiontype=2&appid=1217", "/mivost/LoginOut?loginuserid=1&pkey=k",
          "/mivost/UserDeviceVerify", "/sns/oauth2/access_token?appid=a&secret=s&code=c&grant_type=authorization_code",
          "/sns/userinfo?access_token=t&openid=o"}) {
        auto body = fetch(base + path, &status);
        ASSERT_TRUE(body) << path;
        EXPECT_EQ(status, 200) << path;
        EXPECT_TRUE(pf::parseJSON(*body)) << path;
    }
    auto models = fetch(base + "/get.mvc/getSingerModels?sid=1&pkey=k&appid=1217", &status);
    ASSERT_TRUE(models);
    auto reply = pf::parseJSON(*models);
    ASSERT_TRUE(reply);
    const std::string picture = pf::textAt(pf::member(*reply, "models"), "singerimgurl");
    EXPECT_EQ(picture.rfind(base + "/get.mvc/getTheImage?fileName=", 0), 0u) << picture;
    auto bytes = fetch(picture + "&width=150", &status);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(status, 200);
    EXPECT_GT(bytes->size(), 499u);
    EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");

    for (const char* bad : {"/get.mvcx/userloginVerify", "/a.mvc/userloginVerify", "/get.mvc.x/userloginVerify",
                            "/get.mvc/getTheImage?fileName=..%2Fad.png", "/get.mvc/getTheImage?fileName=nothere.jpg",
                            "/get.mvc/getTheImage"}) {
        fetch(base + bad, &status);
        EXPECT_EQ(status, 404) << bad;
    }
}

TEST(TestEnvironment, PointsEveryHostAtTheServer) {
    tk::TestEnvironment te(tk::serving("127.0.0.1:4321"));
    const auto& hosts = pf::member(te.env().config(), "hosts");
    ASSERT_TRUE(pf::isObject(hosts));
    for (const char* key : {"content", "user", "weibo", "epg", "stream", "share", "vote"}) {
        EXPECT_EQ(pf::textAt(hosts, key), "127.0.0.1:4321") << key;
    }
    EXPECT_EQ(pf::textAt(pf::member(te.env().config(), "storage"), "endpoint"), "http://127.0.0.1:4321");
    EXPECT_EQ(pf::textAt(pf::member(te.env().config(), "userServer"), "clientId"), "1217");
}

TEST(SampleServer, AnswersTheMicroblogProfileAndSharesByTheirJsonNames) {
    std::string error;
    auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
    ASSERT_TRUE(server) << error;
    const std::string base = "http://" + server->host();
    long status = 0;
    auto profile = fetch(base + "/users/show.json?uid=1&access_token=t", &status);
    ASSERT_TRUE(profile);
    EXPECT_EQ(status, 200);
    auto user = pf::parseJSON(*profile);
    ASSERT_TRUE(user);
    EXPECT_FALSE(pf::textAt(*user, "screen_name").empty());
    EXPECT_FALSE(pf::textAt(*user, "name").empty());
    for (const char* path : {"/statuses/update.json", "/statuses/upload.json"}) {
        auto body = fetch(base + path, &status);
        ASSERT_TRUE(body) << path;
        EXPECT_EQ(status, 200) << path;
        EXPECT_TRUE(pf::has(pf::parseJSON(*body).value_or(pf::Value()), "id")) << path;
    }
    for (const char* bad : {"/users/show.json/x", "/users/.json", "/users/sh..ow.json", "/users/show.json?method=a",
                            "/users/nothere.json"}) {
        fetch(base + bad, &status);
        EXPECT_EQ(status, 404) << bad;
    }
}

} // namespace servers_test
