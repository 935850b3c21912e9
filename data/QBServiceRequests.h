#pragma once
// What the two service managers share: each send opens its own connection with its own
// body buffer and reports its own outcome, so overlapping sends never mix their bodies.
#include "platform/foundation/Value.h"
#include "platform/net/HttpConnectionDelegate.h"
#include "platform/ui/NetworkActivity.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class HttpConnection;
}

class QBServiceRequests final : public pf::HttpConnectionDelegate,
                                public std::enable_shared_from_this<QBServiceRequests> {
    struct Token {
        explicit Token() = default;
    };

public:
    // How a manager tells its delegate; each is asked anew at every report.
    struct Reports {
        std::function<bool()> wantsData;
        std::function<void(const std::string&)> data;
        std::function<void(const pf::Value&)> finished;
        std::function<void()> failed;
    };

    // Reports to whatever delegate the manager has at the time (none once it is gone).
    template <class Manager>
    static Reports reportsTo(std::weak_ptr<Manager> manager) {
        auto delegate = [manager] {
            auto m = manager.lock();
            return m ? m->delegate().lock() : decltype(m->delegate().lock())();
        };
        Reports reports;
        reports.wantsData = [delegate] {
            auto d = delegate();
            return d && d->answersForImageData();
        };
        reports.data = [delegate](const std::string& body) {
            if (auto d = delegate()) d->forImageData(body);
        };
        reports.finished = [delegate](const pf::Value& reply) {
            if (auto d = delegate()) d->requestDidFinished(reply);
        };
        reports.failed = [delegate] {
            if (auto d = delegate()) d->requestDidFailed();
        };
        return reports;
    }

    // referer gives the "referer" header's value at each send.
    static std::shared_ptr<QBServiceRequests> create(std::function<std::string()> referer, bool logs, Reports reports);
    QBServiceRequests(Token, std::function<std::string()> referer, bool logs, Reports reports);
    ~QBServiceRequests() override;

    // Opens a GET of the URL as given (already escaped).
    void send(const std::string& url);
    void cancelAll();
    // The connection started last among those still running.
    std::shared_ptr<pf::HttpConnection> current() const {
        return m_running.empty() ? nullptr : m_running.back().connection;
    }

    static pf::Value sendSync(const std::string& url, bool returnJson);

    // Every request of the app's own servers gives up after this many seconds.
    static constexpr double kTimeout = 10.0;
    // A reply body as JSON; null when it is not JSON.
    static pf::Value parseReply(const std::string& body);

    // pf::HttpConnectionDelegate
    void didReceiveResponse(pf::HttpConnection& connection, long status, const pf::HttpHeaders& headers) override;
    void didReceiveBuffer(pf::HttpConnection& connection, std::string&& data) override;
    void didFinishLoading(pf::HttpConnection& connection) override;
    void didFail(pf::HttpConnection& connection, const pf::HttpError& error) override;

private:
    struct Running {
        std::shared_ptr<pf::HttpConnection> connection;
        std::string body;
        pf::NetworkActivity activity; // keeps the indicator on while it runs
    };
    std::vector<Running>::iterator find(const pf::HttpConnection& connection);
    // Takes the connection off the running list; its body.
    std::string end(std::vector<Running>::iterator running);

    std::function<std::string()> m_referer;
    bool m_logs;
    Reports m_reports;
    std::vector<Running> m_running; // in the order they were started
};
