#include "app/ConsoleServices.h"

#include "app/CommandTable.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Value.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PushClient.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Application.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace app {

namespace {

// A login given at the console lasts a month.
constexpr double kLoginSeconds = 30 * 24 * 3600;

template <class Client, class Pred>
std::shared_ptr<Client> newestWaiting(const std::vector<std::shared_ptr<Client>>& clients, Pred waiting) {
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        if (waiting(**it)) return *it;
    }
    return nullptr;
}

} // namespace

void addServiceCommands(CommandTable& t) {
    t.add({"qq", "login|cancel|fail|network|userinfo|share-sent|share-fail",
           "answer the QQ login waiting (or the user info asked); share-…: how QQ answers the shares that follow",
           false, [](const CommandArgs& a) {
               if (a[0].starts_with("share-")) {
                   const auto clients = pf::QQClient::clients();
                   if (clients.empty()) return Outcome::failed("the application holds no QQ client");
                   for (const auto& client : clients)
                       client->setSendResult(a[0] == "share-sent" ? pf::QQSendResult::Sent
                                                                  : pf::QQSendResult::Failed);
                   return Outcome{};
               }
               if (a[0] == "userinfo") {
                   auto client = newestWaiting(pf::QQClient::clients(),
                                               [](const pf::QQClient& c) { return c.pendingUserInfoRequests() > 0; });
                   if (!client) return Outcome::failed("no QQ user info is asked for");
                   pf::Value info = pf::Value::object();
                   info["ret"] = 0;
                   info["nickname"] = "戏迷";
                   client->answerUserInfo(info);
                   return Outcome{};
               }
               auto client =
                   newestWaiting(pf::QQClient::clients(), [](const pf::QQClient& c) { return c.isAuthorizing(); });
               if (!client) return Outcome::failed("no QQ login is waiting");
               if (a[0] == "login") {
                   client->completeLogin("console-qq-token", "console-qq-openid",
                                         pf::Environment::current().now() + kLoginSeconds);
               } else if (a[0] == "cancel") {
                   client->cancelLogin();
               } else if (a[0] == "fail") {
                   client->failLogin();
               } else {
                   client->failForNetwork();
               }
               return Outcome{};
           }});
    t.add({"weibo", "login|cancel|fail", "answer the microblog login waiting", false, [](const CommandArgs& a) {
               auto client =
                   newestWaiting(pf::WeiboClient::clients(), [](const pf::WeiboClient& c) { return c.isLoggingIn(); });
               if (!client) {
                   return Outcome::failed("no microblog login is waiting: the sign-in page's microblog button starts "
                                          "one (weiboIconButton, or weiboLoginButton on the tablet)");
               }
               if (a[0] == "login") {
                   client->completeLogin("1000001", "console-weibo-token",
                                         pf::Environment::current().now() + kLoginSeconds);
               } else if (a[0] == "cancel") {
                   client->cancelLogin();
               } else {
                   client->failLogin("the user refused");
               }
               return Outcome{};
           }});
    t.add({"wechat", "installed|missing|login|cancel",
           "whether WeChat is installed on the device; or answer the WeChat login waiting", false,
           [](const CommandArgs& a) {
               auto& wechat = pf::WeChatClient::shared();
               if (a[0] == "installed" || a[0] == "missing") {
                   wechat.setAppInstalled(a[0] == "installed");
                   return Outcome{};
               }
               const auto state = wechat.waitingAuthorization();
               if (!state) {
                   return Outcome::failed("no WeChat login is waiting: once `wechat installed`, the sign-in page's "
                                          "WeChat button starts one (weixinButton, or weixinLoginButton on the tablet)");
               }
               const std::string url = a[0] == "login" ? wechat.authorizationURL("console-wechat-code", *state)
                                                       : wechat.refusalURL(pf::WeChatError::UserCancel);
               pf::Application::shared().deliverOpenURL(url, "com.tencent.xin");
               return Outcome{};
           }});
    t.add({"push", "bind|bind-none|tag|tag-none", "the push service answers the oldest binding or tag waiting", false,
           [](const CommandArgs& a) {
               auto& push = pf::PushClient::shared();
               const bool bind = a[0].rfind("bind", 0) == 0;
               if (bind ? push.pendingBinds() == 0 : push.pendingTags() == 0) {
                   return Outcome::failed(bind ? "no push binding is waiting" : "no push tag is waiting");
               }
               pf::Value result;
               if (a[0] == "bind") {
                   result = pf::Value::object();
                   result["app_id"] = "console-app";
                   result["channel_id"] = "3874500000000000001";
                   result["request_id"] = "1";
                   result["user_id"] = "console-user";
               } else if (a[0] == "tag") {
                   result = pf::Value::object();
                   result["error_code"] = 0;
               }
               if (bind) push.answerBind(result);
               else push.answerTag(result);
               return Outcome{};
           }});
    t.add({"device-token", "[TOKEN]", "the system hands over the device token for remote notifications", false,
           [](const CommandArgs& a) {
               auto& application = pf::Application::shared();
               if (!application.isRegisteredForRemoteNotifications()) {
                   return Outcome::failed("the application has not registered for remote notifications");
               }
               application.deliverDeviceToken(a.empty() ? std::string(64, 'c') : a[0]);
               return Outcome{};
           }});
    t.add({"notification", "TEXT", "a remote notification arrives: a JSON payload, or an alert text", false,
           [](const CommandArgs& a) {
               auto payload = pf::parseJSON(a[0]);
               pf::Value userInfo;
               if (payload && payload->is_object()) {
                   userInfo = *payload;
               } else {
                   userInfo = pf::Value::object();
                   userInfo["aps"] = pf::Value::object();
                   userInfo["aps"]["alert"] = a[0];
               }
               auto& application = pf::Application::shared();
               if (!application.isRegisteredForRemoteNotifications()) {
                   return Outcome::failed("the application has not registered for remote notifications");
               }
               auto& push = pf::PushClient::shared();
               const size_t handled = push.handledNotifications().size();
               application.deliverRemoteNotification(userInfo);
               Outcome o;
               o.message = push.handledNotifications().size() > handled
                               ? "the application handed the notification to the push client"
                               : "the application took no notice of the notification";
               return o;
           }});
    t.add({"location", "LATITUDE LONGITUDE", "a location fix reaches the managers updating", false,
           [](const CommandArgs& a) {
               const auto managers = pf::LocationManager::managers();
               if (newestWaiting(managers, [](const pf::LocationManager& m) { return m.isUpdating(); }) == nullptr) {
                   return Outcome::failed("no location manager is updating");
               }
               pf::Location fix;
               fix.latitude = std::strtod(a[0].c_str(), nullptr);
               fix.longitude = std::strtod(a[1].c_str(), nullptr);
               if (std::abs(fix.latitude) > 90 || std::abs(fix.longitude) > 180) {
                   return Outcome::failed("a latitude is within ±90 and a longitude within ±180");
               }
               pf::LocationManager::deliverLocation(fix);
               return Outcome{};
           }});
}

} // namespace app
