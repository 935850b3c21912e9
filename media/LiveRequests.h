#pragma once
// The guide and programme page requests a live tab has running, and what their replies do
// to it. A request is answered once; those still running when the tab goes are cancelled.
#include "platform/Forward.h"
#include "platform/net/HttpRequestDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LiveRequests {
public:
    LiveRequests() = default;
    LiveRequests(const LiveRequests&) = delete;
    LiveRequests& operator=(const LiveRequests&) = delete;
    ~LiveRequests();

    void send(const std::string& url, int tag, std::weak_ptr<pf::HttpRequestDelegate> delegate);
    // False for a request that is not running here (any more).
    [[nodiscard]] bool take(pf::HttpRequest& request);

    // A finished request, once its pane's refresh has ended: a guide with rows becomes the
    // day cache, the table reloads and `scheduleJump` runs; a programme page loads.
    static void handleReply(pf::HttpRequest& request, pf::TableView& table, pf::WebView& webView,
                            const std::function<void()>& scheduleJump);
    static void logFailure(int tag);

private:
    std::vector<std::shared_ptr<pf::HttpRequest>> m_requests;
};
