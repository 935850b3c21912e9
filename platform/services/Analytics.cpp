#include "platform/services/Analytics.h"

#include "platform/foundation/Environment.h"

#include <nlohmann/json.hpp>

namespace pf {

std::shared_ptr<Analytics> Analytics::create() { return std::make_shared<Analytics>(Token{}); }

Analytics& Analytics::shared() { return *Environment::current().service<Analytics>(); }

void Analytics::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
    m_started = true;
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_channelId = channelId;
    m_calls.push_back(
        {"startWithAppkey", {{"appKey", appKey}, {"reportPolicy", reportPolicy}, {"channelId", channelId}}});
}

void Analytics::setLogEnabled(bool enabled) {
    m_logEnabled = enabled;
    m_calls.push_back({"setLogEnabled", {{"enabled", enabled}}});
}

void Analytics::setAppVersion(const std::string& version) {
    m_appVersion = version;
    m_calls.push_back({"setAppVersion", {{"version", version}}});
}

void Analytics::checkUpdate() { m_calls.push_back({"checkUpdate", nullptr}); }

void Analytics::beginLogPageView(const std::string& page) { m_calls.push_back({"beginLogPageView", {{"page", page}}}); }

void Analytics::endLogPageView(const std::string& page) { m_calls.push_back({"endLogPageView", {{"page", page}}}); }

void Analytics::event(const std::string& eventId, const std::string& label) {
    m_calls.push_back({"event", {{"eventId", eventId}, {"label", label}}});
}

std::vector<std::string> Analytics::pageLog() const {
    std::vector<std::string> out;
    for (const ServiceCall& call : m_calls) {
        if (call.operation == "beginLogPageView") out.push_back("begin " + textAt(call.arguments, "page"));
        if (call.operation == "endLogPageView") out.push_back("end " + textAt(call.arguments, "page"));
    }
    return out;
}

} // namespace pf
