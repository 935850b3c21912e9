/*
 * Records push-service calls and queues binding and tag completions until the outside side answers
 * them. registerChannel and registerDeviceToken set the state that bindChannel checks; bindChannel
 * and setTag append completions to first-in-first-out deques, and answerBind and answerTag pop the
 * oldest one and post it to the run loop with the given result.
 */
#include "platform/services/PushClient.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace pf {

std::shared_ptr<PushClient> PushClient::create() { return std::make_shared<PushClient>(Token{}); }

PushClient& PushClient::shared() { return *Environment::current().service<PushClient>(); }

void PushClient::registerChannel(const Value& launchOptions, const std::string& apiKey, int pushMode,
                                 bool withFirstAction, bool withSecondAction, const std::string& category,
                                 bool isDebug) {
    // Each call overwrites the earlier registration; nothing here sets the client back to
    // unregistered.
    m_registered = true;
    m_apiKey = apiKey;
    m_pushMode = pushMode;
    m_calls.push_back({"registerChannel",
                       {{"launchOptions", launchOptions},
                        {"apiKey", apiKey},
                        {"pushMode", pushMode},
                        {"withFirstAction", withFirstAction},
                        {"withSecondAction", withSecondAction},
                        {"category", category},
                        {"isDebug", isDebug}}});
}

void PushClient::registerDeviceToken(const std::string& deviceToken) {
    m_deviceToken = deviceToken;
    m_calls.push_back({"registerDeviceToken", {{"deviceToken", deviceToken}}});
}

void PushClient::bindChannel(Completion completion) {
    // Recorded even when the binding is refused below.
    m_calls.push_back({"bindChannel", nullptr});
    // Both a registered channel and a non-empty device token are needed; otherwise the completion
    // gets null on a later turn and nothing is queued.
    if (!m_registered || m_deviceToken.empty()) {
        devLog("push: channel binding without a registered channel and device token");
        Environment::current().runLoop().post([completion = std::move(completion)] {
            if (completion) completion(nullptr);
        });
        return;
    }
    m_binds.push_back(std::move(completion));
}

void PushClient::setTag(const std::string& tag, Completion completion) {
    m_calls.push_back({"setTag", {{"tag", tag}}});
    // Tags are queued without the registration check that bindChannel makes.
    m_tags.push_back(std::move(completion));
}

void PushClient::handleNotification(const Value& userInfo) {
    m_calls.push_back({"handleNotification", {{"userInfo", userInfo}}});
    m_handled.push_back(userInfo);
}

void PushClient::showLocalNotificationAtFront(const Value& notification, const std::string& identifierKey) {
    m_calls.push_back(
        {"showLocalNotificationAtFront", {{"notification", notification}, {"identifierKey", identifierKey}}});
    m_shown.push_back(notification);
}

void PushClient::answer(std::deque<Completion>& waiting, const Value& result) {
    // Requires a non-empty queue, which answerBind and answerTag check first. The entry is popped
    // before posting, so the pending counts drop at once.
    Completion completion = std::move(waiting.front());
    waiting.pop_front();
    Environment::current().runLoop().post([completion = std::move(completion), result] {
        if (completion) completion(result);
    });
}

bool PushClient::answerBind(const Value& result) {
    if (m_binds.empty()) return false;
    answer(m_binds, result);
    return true;
}

bool PushClient::answerTag(const Value& result) {
    if (m_tags.empty()) return false;
    answer(m_tags, result);
    return true;
}

} // namespace pf
