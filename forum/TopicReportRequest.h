#pragma once
// The topic report both report forms send. Reason and name travel only URL-escaped, so
// "&", "=" and "+" reach the server as typed; the login key is never logged.
#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class HttpRequest;
}

class TopicReportRequest {
public:
    static constexpr const char* kPath = "report";
    static constexpr const char* kSendingText = "发送中...";
    static constexpr const char* kSentText = "发送成功";
    static constexpr const char* kFailedText = "发送失败";

    // A POST with an empty form, everything in the query. Logged in (`WDUserManager::isLogin`
    // at this moment): the user's id and key; logged out: the typed phone and name instead.
    // The caller sets the delegate and starts it.
    static std::shared_ptr<pf::HttpRequest> request(int64_t topicID, const std::string& reason,
                                                    const std::string& name, const std::string& phone);
    // The reply text read as JSON with "result" equal to 1000 as an integer.
    static bool isSuccess(const std::string& replyText);
};
