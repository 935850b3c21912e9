#pragma once
// The analytics-service client stand-in: it keeps every call in order and sends nothing.
// The application key is the caller's (from the configuration) and is never logged.
#include "platform/services/ServiceCall.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class Analytics {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<Analytics> create();
    // The current environment's client.
    static Analytics& shared();
    explicit Analytics(Token) {}

    // An empty channel id is no channel.
    void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId = {});
    void setLogEnabled(bool enabled);
    void setAppVersion(const std::string& version);
    void checkUpdate();
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);
    // An empty label is none.
    void event(const std::string& eventId, const std::string& label = {});

    bool isStarted() const { return m_started; }
    const std::string& appKey() const { return m_appKey; }
    int reportPolicy() const { return m_reportPolicy; }
    const std::string& channelId() const { return m_channelId; }
    bool isLogEnabled() const { return m_logEnabled; }
    const std::string& appVersion() const { return m_appVersion; }

    const std::vector<ServiceCall>& calls() const { return m_calls; }
    // Page views in order: "begin <page>" and "end <page>".
    std::vector<std::string> pageLog() const;

private:
    bool m_started = false;
    std::string m_appKey;
    int m_reportPolicy = 0;
    std::string m_channelId;
    bool m_logEnabled = false;
    std::string m_appVersion;
    std::vector<ServiceCall> m_calls;
};

} // namespace pf
