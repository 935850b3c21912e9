#include "forum/TopicReportRequest.h"

#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"

#include <nlohmann/json.hpp>

std::shared_ptr<pf::HttpRequest> TopicReportRequest::request(int64_t topicID, const std::string& reason,
                                                             const std::string& name, const std::string& phone) {
    QBParams params{{"method", "report"}};
    if (WDUserManager::isLogin()) {
        params.emplace_back("sid", pf::integerAt(WDUserManager::localUserInfo(), "sid"));
        params.emplace_back("contents", reason);
        params.emplace_back("topicid", topicID);
        params.emplace_back("pkey", WDUserManager::getUserPkey().value_or(""));
    } else {
        params.emplace_back("contents", reason);
        params.emplace_back("topicid", topicID);
        params.emplace_back("phone", phone);
        params.emplace_back("username", name);
    }
    auto request = pf::HttpRequest::requestWithURL(QBServer::url(QBServer::contentURL(kPath), params));
    request->setRequestMethod("POST");
    return request;
}

bool TopicReportRequest::isSuccess(const std::string& replyText) {
    const auto reply = pf::parseJSON(replyText);
    return reply && QBServer::resultCode(*reply) == QBServer::kResultSuccess;
}
