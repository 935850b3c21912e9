#pragma once
// What the push service answered when the channel was last bound, for the account pages to
// report to the content server. Nothing of it is stored: each binding of the run replaces it.
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

class WDBaiduPush final {
    struct Token {
        explicit Token() = default;
    };

public:
    // The process-wide instance, kept in the environment.
    static std::shared_ptr<WDBaiduPush> sharedBaiduPush();
    static std::shared_ptr<WDBaiduPush> create();
    explicit WDBaiduPush(Token) {}

    // Replaces all four values of the shared instance with the result's "app_id",
    // "channel_id", "request_id" and "user_id" (a missing one, or a null result, leaves none)
    // and returns it.
    static std::shared_ptr<WDBaiduPush> baiduPushWithDict(const pf::Value& dict);

    const std::optional<std::string>& appid() const { return m_appid; }
    const std::optional<std::string>& channelid() const { return m_channelid; }
    const std::optional<std::string>& requestid() const { return m_requestid; }
    const std::optional<std::string>& userid() const { return m_userid; }

private:
    std::optional<std::string> m_appid;
    std::optional<std::string> m_channelid;
    std::optional<std::string> m_requestid;
    std::optional<std::string> m_userid;
};
