// The account pages' requests as the servers receive them, and the login record made from a
// profile reply.
#include "account/QBAccountRequests.h"
#include "data/QBServiceManager.h"
#include "data/WDDeviceTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/net/HttpRequest.h"
#include "shell/WDBaiduPush.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace account_requests_test {

using Keys = std::vector<std::string>;

// Collects only the keys of a recorded pair list, in their order, so a test can compare key order
// apart from the values.
Keys keysOf(const tk::Pairs& pairs) {
    Keys keys;
    for (const auto& [key, value] : pairs) keys.push_back(key);
    return keys;
}

// The server is made before the scene that points at it.
struct ServerFirst {
    tk::FakeServer fake;
    tk::FakeServer& server() { return fake; }
};

// ServerFirst is listed before tk::TestScene, so fake is built first and fake.host() is valid when
// the TestScene constructor reads it; swapping the bases would read an unbuilt server.
struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = fake.host()}) {}
    // Sends through a page's manager and answers what the user server received.
    tk::RecordedRequest sent(const QBAccountRequest& request) {
        // Clearing first makes lastRequest, after waiting for one request, the one this call
        // produced rather than a leftover from an earlier row.
        server().clearRequests();
        // A fresh manager with no delegate set, so the test reads only what the server received,
        // not what a page would do with the reply.
        auto manager = QBServiceManager::create();
        QBAccountRequests::send(*manager, request);
        // EXPECT rather than ASSERT because a gtest ASSERT cannot sit in a function that returns a
        // value; on a timeout the test is marked failed and the returned record means nothing.
        EXPECT_TRUE(server().waitForRequests(1));
        return server().lastRequest();
    }
    // Sends through the block tool and answers what the content server received.
    tk::RecordedRequest sentByTool(const QBAccountRequest& request, bool post) {
        server().clearRequests();
        // One generic lambda serves as both callbacks, whatever argument types post and get hand
        // them.
        auto ignore = [](const auto&) {};
        if (post) {
            QBAccountRequests::post(request, ignore, ignore);
        } else {
            QBAccountRequests::get(request, ignore, ignore);
        }
        EXPECT_TRUE(server().waitForRequests(1));
        return server().lastRequest();
    }
};

// Stores a record holding just sid and pkey, the two fields the content-server requests are shown
// below to read.
void logIn(int64_t sid, const std::string& pkey) {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = pkey;
    WDUserManager::setLocalUserInfo(record);
}

// Shared profile for the registration rows; its guid fills singerimgguid.
const QBAccountProfile kProfile{"梨园听雨", "female", "0123456789abcdef0123456789abcdef", "北京"};

// Each row sends one request and checks method, path and exact key order; "appid" is appended to
// the expected keys only when the row's flag is set, so rows with false also prove its absence.
TEST(AccountRequests, UserServerRowsCarryTheirKeysInOrderWithTheClientIdLast) {
    struct Row {
        QBAccountRequest request;
        std::string path;
        Keys keys; // without the client id
        bool clientId;
    };
    Scene s;
    const std::vector<Row> rows{
        {QBAccountRequests::phoneLogin("13800138000", "pw"), "userloginVerify", {"phone", "password"}, true},
        {QBAccountRequests::loginCheck("k", 7), "userloginVerify", {"pkey", "sid"}, true},
        {QBAccountRequests::isHaveSinger(QBOutsideAccountType::QQ, "t", "o"),
         "isHaveSinger",
         {"wbqqid", "type", "versiontype"},
         true},
        {QBAccountRequests::getSingerModels(7, "k"), "getSingerModels", {"sid", "pkey"}, true},
        {QBAccountRequests::isHaveSingerName("n"), "isHaveSingerName", {"singername"}, true},
        {QBAccountRequests::setSingerUser(kProfile, "13800138000", "pw", "1234"),
         "setSingerUser",
         {"singername", "sex", "singerimgguid", "singerimgformat", "address", "phone", "password", "code", "appversion",
          "operatingsystem", "devicename", "ipaddress"},
         true},
        {QBAccountRequests::setSinger(QBOutsideAccountType::WeChat, "t", "o", kProfile),
         "setSinger",
         {"wbqqid", "type", "singername", "sex", "singerimgguid", "singerimgformat", "address", "versiontype",
          "appversion", "operatingsystem", "devicename", "ipaddress"},
         true},
        {QBAccountRequests::getVerifyCode2("13800138000", 1), "getVerifyCode2", {"phone", "type"}, false},
        {QBAccountRequests::getVerifyCode2ForNewNumber("13800138000", 7),
         "getVerifyCode2",
         {"phone", "type", "sid"},
         false},
        {QBAccountRequests::getVerifyCodeForNewNumber("13800138000", 7),
         "getVerifyCode",
         {"phone", "type", "sid"},
         true},
        {QBAccountRequests::phoneCodeVerify("1234", "13800138000"), "PhoneCodeVerify", {"code", "phone"}, false},
        {QBAccountRequests::forgetpassword("13800138000", "pw", "1234"),
         "forgetpassword",
         {"phone", "password", "code"},
         true},
        {QBAccountRequests::updateSingerName(7, "k", "n"), "updateSingerInfo", {"sid", "singername", "pkey"}, true},
        {QBAccountRequests::updateSingerCity(7, "k", "上海"), "updateSingerInfo", {"sid", "address", "pkey"}, true},
        {QBAccountRequests::updateSingerHeadPicture(7, "k", "g"),
         "updateSingerInfo",
         {"sid", "singerimgguid", "singerimgformat", "pkey"},
         true},
        {QBAccountRequests::updatePassword("k", 7, "old", "new"),
         "updateSingeruserInfo",
         {"pkey", "sid", "oldpassword", "newpassword"},
         true},
        {QBAccountRequests::updateBoundNumber("k", 7, "13800138000", "1234"),
         "updateSingeruserInfo",
         {"pkey", "sid", "phone", "code"},
         true},
        {QBAccountRequests::getprovincecity(39.9, 116.4), "getprovincecity", {"axisY", "axisX"}, true},
    };
    for (const auto& row : rows) {
        const tk::RecordedRequest got = s.sent(row.request);
        Keys expected = row.keys;
        // For example, the isHaveSingerName row expects {"singername","appid"}, while
        // getVerifyCode2 expects just {"phone","type"}.
        if (row.clientId) expected.push_back("appid");
        EXPECT_EQ(got.method, "GET") << row.path;
        // No row label here; on failure the expected path already names the row.
        EXPECT_EQ(got.path, "/get.mvc/" + row.path);
        EXPECT_EQ(keysOf(got.query), expected) << row.path;
        if (row.clientId) {
            // The same literal client id is expected on every row that carries it.
            EXPECT_EQ(got.queryValue("appid"), "1217") << row.path;
        }
    }
}

// Each typed string holds a character with meaning in a query (&, =, +, #, space, %), so an
// unchanged key list and an equal value show the text was encoded and not spliced into the URL.
TEST(AccountRequests, TypedValuesArriveAsTypedAndAddNoKey) {
    Scene s;
    // "%41" also checks the value is not decoded twice: it must arrive as the three characters
    // typed.
    for (const std::string typed : {"a&sid=1", "x=y", "1+1", "#frag", "a b", "梨园 听雨", "%41"}) {
        const tk::RecordedRequest name = s.sent(QBAccountRequests::isHaveSingerName(typed));
        EXPECT_EQ(keysOf(name.query), (Keys{"singername", "appid"})) << typed;
        EXPECT_EQ(name.queryValue("singername"), typed);
        const tk::RecordedRequest login = s.sent(QBAccountRequests::phoneLogin("13800138000", typed));
        EXPECT_EQ(login.queryValue("password"), typed);
        // Three keys: phone, password and appid; a fourth would mean the typed text split the
        // query.
        EXPECT_EQ(login.query.size(), 3u) << typed;

        // The code check goes through the plain request object, whole.
        s.server().clearRequests();
        // Here the url() goes through pf::HttpRequest directly, and the expected pairs show no
        // appid appears on this path.
        auto request = pf::HttpRequest::requestWithURL(QBAccountRequests::phoneCodeVerify(typed, "13800138000").url());
        request->startAsynchronous();
        ASSERT_TRUE(s.server().waitForRequests(1));
        EXPECT_EQ(s.server().lastRequest().query, (tk::Pairs{{"code", typed}, {"phone", "13800138000"}}));
    }
}

// For each account type both the lookup and the registration are checked: wbqqid is the token, a
// slash, then the id, with a token that itself holds a slash, plus, ampersand and equals sign;
// type is the type's digit.
TEST(AccountRequests, OutsideAccountIdJoinsTokenAndIdWithItsType) {
    struct Case {
        QBOutsideAccountType type;
        std::string typeText;
    };
    Scene s;
    for (const auto& c : std::vector<Case>{{QBOutsideAccountType::Weibo, "1"},
                                           {QBOutsideAccountType::QQ, "2"},
                                           {QBOutsideAccountType::WeChat, "3"}}) {
        // Each s.sent call clears the log, but the records are returned by value, so both survive
        // in the list.
        for (const auto& got : {s.sent(QBAccountRequests::isHaveSinger(c.type, "2.00/Ab+c&d=", "id#1")),
                                s.sent(QBAccountRequests::setSinger(c.type, "2.00/Ab+c&d=", "id#1", kProfile))}) {
            EXPECT_EQ(got.queryValue("wbqqid"), "2.00/Ab+c&d=/id#1") << got.path;
            EXPECT_EQ(got.queryValue("type"), c.typeText);
            // versiontype is "2" whatever the account type.
            EXPECT_EQ(got.queryValue("versiontype"), "2");
        }
    }
}

// kNoCity marks an unchosen city; the server must still receive an address key, with an empty
// value.
TEST(AccountRequests, RegistrationsCarryTheDeviceAndSendNoCityAsEmpty) {
    Scene s;
    QBAccountProfile noCity = kProfile;
    noCity.address = QBAccountRequests::kNoCity;
    for (const auto& got : {s.sent(QBAccountRequests::setSingerUser(noCity, "13800138000", "pw", "1234")),
                            s.sent(QBAccountRequests::setSinger(QBOutsideAccountType::QQ, "t", "o", noCity))}) {
        // Expected device fields come from the same helpers and bundle value the app reads, so the
        // test holds on any machine.
        EXPECT_EQ(got.queryValue("appversion"), pf::Bundle::infoValue("CFBundleVersion"));
        EXPECT_EQ(got.queryValue("operatingsystem"), "iOS");
        EXPECT_EQ(got.queryValue("devicename"), WDDeviceTool::iPhonesModel());
        EXPECT_EQ(got.queryValue("ipaddress"), WDDeviceTool::ipAddress());
        EXPECT_TRUE(got.hasQuery("address"));
        EXPECT_EQ(got.queryValue("address"), "");
        EXPECT_EQ(got.queryValue("singerimgformat"), ".jpg");
    }
    // The city update sends kNoCity as an empty address too.
    EXPECT_EQ(s.sent(QBAccountRequests::updateSingerCity(7, "k", QBAccountRequests::kNoCity)).queryValue("address"),
              "");
}

// Content-server requests take sid and pkey from the stored record when sent; "key&1" checks the
// ampersand arrives as part of the value.
TEST(AccountRequests, ContentServerRequestsOfTheRecordedUser) {
    Scene s;
    logIn(42, "key&1");
    const tk::RecordedRequest out = s.sentByTool(QBAccountRequests::loginOut(), false);
    EXPECT_EQ(out.method, "GET");
    EXPECT_EQ(out.path, "/mivost/LoginOut");
    EXPECT_EQ(out.query, (tk::Pairs{{"loginuserid", "42"}, {"pkey", "key&1"}}));

    const tk::RecordedRequest other = s.sentByTool(QBAccountRequests::getOhterSingUserModel(9), false);
    EXPECT_EQ(other.path, "/mivost/getOhterSingUserModel");
    EXPECT_EQ(other.query, (tk::Pairs{{"singeruserid", "9"}, {"currentuserid", "42"}, {"pkey", "key&1"}}));

    // With an empty record the user id becomes "0" and pkey empty, but both keys are still sent.
    WDUserManager::setLocalUserInfo(pf::Value::object());
    EXPECT_EQ(s.sentByTool(QBAccountRequests::getOhterSingUserModel(9), false).query,
              (tk::Pairs{{"singeruserid", "9"}, {"currentuserid", "0"}, {"pkey", ""}}));
}

// The push binding is stored first; user_id and channel_id are filled only when the answer has
// both, and otherwise both go out empty, as the first three cases show.
TEST(AccountRequests, DeviceRegistrationSendsPushIdsOnlyWhenBothAreKnown) {
    struct Case {
        std::string binding; // the push service's answer
        std::string userID, channelID;
    };
    const std::vector<Case> cases{
        {"null", "", ""},
        {R"({"user_id":"u1"})", "", ""},
        {R"({"channel_id":"c1"})", "", ""},
        {R"({"user_id":"u1","channel_id":"c1"})", "u1", "c1"},
    };
    Scene s;
    logIn(42, "k");
    for (const auto& c : cases) {
        // "null" parses to a null value; value_or turns a failed parse into an empty value instead
        // of throwing.
        WDBaiduPush::baiduPushWithDict(pf::parseJSON(c.binding).value_or(pf::Value()));
        const tk::RecordedRequest phone = s.sentByTool(QBAccountRequests::userDeviceVerify(), true);
        EXPECT_EQ(phone.method, "POST");
        EXPECT_EQ(phone.path, "/mivost/UserDeviceVerify");
        EXPECT_EQ(phone.form, (tk::Pairs{{"loginuserid", "42"},
                                         {"pkey", "k"},
                                         {"user_id", c.userID},
                                         {"channel_id", c.channelID},
                                         {"logindevice", "IOS"}}))
            << c.binding;
        // The tablet form names the user sid instead of loginuserid and carries no logindevice
        // field.
        const tk::RecordedRequest tablet = s.sentByTool(QBAccountRequests::userDeviceVerifyForTabletForm(), true);
        EXPECT_EQ(tablet.path, "/mivost/UserDeviceVerify");
        EXPECT_EQ(tablet.form,
                  (tk::Pairs{{"sid", "42"}, {"pkey", "k"}, {"user_id", c.userID}, {"channel_id", c.channelID}}))
            << c.binding;
    }
}

// The config is changed after the scene is built and the next call already uses the new host, so
// the base URL follows the current config.
TEST(AccountRequests, TabletDeviceRegistrationGoesToTheDeviceVerificationHost) {
    Scene s;
    s.env().mutableConfig()["hosts"]["deviceVerify"] = "device.example:81";
    EXPECT_EQ(QBAccountRequests::userDeviceVerifyForTabletForm().base,
              "http://device.example:81/mivost/UserDeviceVerify");
    EXPECT_FALSE(QBAccountRequests::userDeviceVerifyForTabletForm().has("logindevice"));
}

// Each case resets the record to sid 7 with key and password, stores a profile reply and checks
// the merge: sid comes from the reply as an integer whether sent as "42" or 42, stays 7 when
// absent; an empty or missing address becomes kNoCity; the picture URL gains "&width=150"; the
// password is kept.
TEST(AccountRequests, ProfileRepliesFillTheLoginRecord) {
    struct Case {
        const char* models;
        pf::Value sid; // stored afterwards
        std::string city;
    };
    const std::vector<Case> cases{
        {R"({"sid":"42","singername":"梨园","sex":"male","singerimgguid":"g","singerimgurl":"http://i/p?f=g.jpg","address":"北京"})",
         42, "北京"},
        {R"({"sid":42,"singername":"梨园","sex":"male","singerimgguid":"g","singerimgurl":"http://i/p?f=g.jpg","address":""})",
         42, QBAccountRequests::kNoCity},
        {R"({"singername":"梨园","sex":"male","singerimgguid":"g","singerimgurl":"http://i/p?f=g.jpg"})", 7,
         QBAccountRequests::kNoCity},
    };
    Scene s;
    for (const auto& c : cases) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        record["password"] = "pw";
        WDUserManager::setLocalUserInfo(record);
        QBAccountRequests::storeModels(pf::parseJSON(c.models).value());
        const pf::Value stored = WDUserManager::localUserInfo();
        EXPECT_EQ(stored["sid"], c.sid) << c.models;
        // The type matters as well as the value, so later requests print plain digits, which the
        // loginOut check below confirms.
        EXPECT_TRUE(stored["sid"].is_number_integer()) << c.models;
        EXPECT_EQ(pf::textAt(stored, "myCity"), c.city);
        EXPECT_EQ(pf::textAt(stored, "headpicUrl"), "http://i/p?f=g.jpg&width=150");
        EXPECT_EQ(pf::textAt(stored, "headpicguid"), "g");
        EXPECT_EQ(pf::textAt(stored, "singername"), "梨园");
        EXPECT_EQ(pf::textAt(stored, "sex"), "male");
        EXPECT_EQ(pf::textAt(stored, "password"), "pw");
        // Sent back as its digits.
        EXPECT_EQ(s.sentByTool(QBAccountRequests::loginOut(), false).queryValue("loginuserid"),
                  std::to_string(pf::integer(c.sid)));
    }
    // Anything but an object leaves the record as it was.
    EXPECT_EQ(QBAccountRequests::recordWithModels(WDUserManager::localUserInfo(), "x"), WDUserManager::localUserInfo());
}

// Delegate that records, for each reply the manager delivers, the text resultOf reads from it.
struct Replies : QBServiceManagerDelegate {
    void requestDidFinished(const pf::Value& reply) override { results.push_back(QBAccountRequests::resultOf(reply)); }
    std::vector<std::string> results;
};

// A string "1004" and a number 1000 both read as their digits; an HTML body or a reply without
// result reads as empty.
TEST(AccountRequests, ARepliesResultReadsAsTextAndNonJSONAsNone) {
    Scene s;
    const std::vector<std::pair<tk::Reply, std::string>> cases{
        {tk::Reply::jsonText(R"({"result":"1004"})"), "1004"},
        {tk::Reply::jsonText(R"({"result":1000})"), "1000"},
        {tk::Reply::text("<html>busy</html>"), ""},
        {tk::Reply::jsonText(R"({"models":{}})"), ""},
    };
    for (const auto& [reply, result] : cases) {
        s.server().route("/get.mvc/getSingerModels", reply);
        // A new delegate and manager per case, so results holds only this case's reply and front()
        // is it.
        auto page = std::make_shared<Replies>();
        auto manager = QBServiceManager::create();
        manager->setDelegate(page);
        QBAccountRequests::send(*manager, QBAccountRequests::getSingerModels(7, "k"));
        // ASSERT stops the case if no reply ever arrives, before front() is read on an empty
        // vector.
        ASSERT_TRUE(s.runUntil([&] { return !page->results.empty(); }));
        EXPECT_EQ(page->results.front(), result) << reply.body;
    }
}

} // namespace account_requests_test
