#include "messages/UnreadCounts.h"

#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "platform/net/HttpRequest.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

std::shared_ptr<pf::HttpRequest> UnreadCounts::request() {
    const pf::Value record = WDUserManager::localUserInfo();
    return pf::HttpRequest::requestWithURL(
        QBServer::url(QBServer::contentURL("GetAllUnreadedInfoCount"),
                      {{"currentuserid", pf::textAt(record, "sid")}, {"pkey", pf::textAt(record, "pkey")}}));
}

std::optional<pf::Value> UnreadCounts::counts(const std::string& replyText) {
    std::optional<pf::Value> reply = pf::parseJSON(replyText);
    if (!reply) return std::nullopt;
    const std::string result = QBServer::resultText(*reply).value_or("");
    if (result == "1000") return reply;
    if (result == "1010") QZAlertView::initWithText("登陆用户已过期，请重新登陆！", "确定", std::nullopt)->show();
    else if (result == "1006") QZAlertView::initWithText("用户不存在！", "确定", std::nullopt)->show();
    return std::nullopt;
}
