#pragma once
// The push-service client stand-in. It keeps every call; the push service's answers to a
// channel binding and a tag come from the outside side (answerBind, answerTag: a test or
// the console host) and reach their completion on a later turn of the loop, never inside
// the call. A binding asked before the channel is registered and a device token given
// answers nothing (a null result) by itself, as the service would fail it.
#include "platform/foundation/Value.h"
#include "platform/services/ServiceCall.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class PushClient {
    struct Token {
        explicit Token() = default;
    };

public:
    // The binding's result: an object with "app_id", "channel_id", "request_id" and
    // "user_id", or null when the service answered nothing.
    using Completion = std::function<void(const Value& result)>;

    static std::shared_ptr<PushClient> create();
    // The current environment's client.
    static PushClient& shared();
    explicit PushClient(Token) {}

    // The API key is the caller's (from the configuration) and is never logged. An empty
    // category is none.
    void registerChannel(const Value& launchOptions, const std::string& apiKey, int pushMode, bool withFirstAction,
                         bool withSecondAction, const std::string& category, bool isDebug);
    void registerDeviceToken(const std::string& deviceToken);
    void bindChannel(Completion completion);
    void setTag(const std::string& tag, Completion completion);
    void handleNotification(const Value& userInfo);
    // An empty identifier key is none.
    void showLocalNotificationAtFront(const Value& notification, const std::string& identifierKey);

    bool isChannelRegistered() const { return m_registered; }
    const std::string& apiKey() const { return m_apiKey; }
    int pushMode() const { return m_pushMode; }
    const std::string& deviceToken() const { return m_deviceToken; }
    const std::vector<ServiceCall>& calls() const { return m_calls; }
    // Payloads handed to handleNotification, oldest first.
    const std::vector<Value>& handledNotifications() const { return m_handled; }
    // Local notifications shown while in front, oldest first.
    const std::vector<Value>& shownNotifications() const { return m_shown; }

    // The outside side: answers the oldest binding (or tag) still waiting. False when none waits.
    bool answerBind(const Value& result);
    bool answerTag(const Value& result);
    size_t pendingBinds() const { return m_binds.size(); }
    size_t pendingTags() const { return m_tags.size(); }

private:
    static void answer(std::deque<Completion>& waiting, const Value& result);

    bool m_registered = false;
    std::string m_apiKey;
    int m_pushMode = 0;
    std::string m_deviceToken;
    std::vector<ServiceCall> m_calls;
    std::vector<Value> m_handled;
    std::vector<Value> m_shown;
    std::deque<Completion> m_binds;
    std::deque<Completion> m_tags;
};

} // namespace pf
