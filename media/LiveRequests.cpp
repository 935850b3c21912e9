/*
 * Holds a strong reference to each request from send until take finds it by address. Whatever is
 * still held is cancelled on destruction, and replies are routed by tag to LiveGuide.
 */
#include "media/LiveRequests.h"

#include "data/QBServiceRequests.h"
#include "media/LiveGuide.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

#include <algorithm>

LiveRequests::~LiveRequests() {
    // Only requests that have not yet been taken are cancelled.
    for (const auto& request : m_requests) request->cancel();
}

void LiveRequests::send(const std::string& url, int tag, std::weak_ptr<pf::HttpRequestDelegate> delegate) {
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setTag(tag);
    request->setDelegate(std::move(delegate));
    m_requests.push_back(request);
    request->startAsynchronous();
}

bool LiveRequests::take(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.get() == &request; });
    // A second take of the same request, or of one never sent here, returns false, so each reply
    // is handled once.
    if (it == m_requests.end()) return false;
    m_requests.erase(it);
    return true;
}

void LiveRequests::handleReply(pf::HttpRequest& request, pf::TableView& table, pf::WebView& webView,
                               const std::function<void()>& scheduleJump) {
    const int tag = static_cast<int>(request.tag());
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    // A tag that matches neither idiom value is ignored.
    if (tag == LiveGuide::guideTag()) {
        // A guide with no rows leaves the table as it is and schedules no jump.
        if (!LiveGuide::storeGuideReply(reply)) return;
        table.reloadData();
        scheduleJump();
    } else if (tag == LiveGuide::programTag()) {
        if (const auto html = LiveGuide::programContent(reply)) webView.loadHTMLString(*html);
    }
}

void LiveRequests::logFailure(int tag) {
    // Every tag other than the guide's logs the programme page message.
    pf::devLog(tag == LiveGuide::guideTag() ? "LiveList request failed" : "jiemu request failed");
}
