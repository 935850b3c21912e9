/*
 * Keeps each running list request with its category and purpose, and turns its completion into a
 * call on a Replies handler. send records a request before starting it. finished and failed both
 * remove the record first, so each request is handled at most once and one not found is ignored.
 * Good replies are parsed and dispatched by purpose. The destructor cancels whatever is still
 * recorded.
 */
#include "content/phone/PurposedRequests.h"

#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "platform/net/HttpRequest.h"

PurposedRequests::~PurposedRequests() {
    for (const auto& r : m_requests) r.request->cancel();
}

void PurposedRequests::send(const std::string& url, int tag, const std::string& categoryID, Purpose purpose,
                            Report finished, Report failed) {
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setTag(tag);
    request->setCompletionBlock(std::move(finished));
    request->setFailedBlock(std::move(failed));
    // The request is recorded before it starts, so a completion that arrives at once can still
    // find it.
    m_requests.push_back({request, categoryID, purpose});
    request->startAsynchronous();
}

PurposedRequests::Outstanding PurposedRequests::take(pf::HttpRequest& request) {
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        if (it->request.get() == &request) {
            Outstanding what = std::move(*it);
            // Erasing keeps the order of the others, so tags stays oldest first.
            m_requests.erase(it);
            return what;
        }
    }
    // A default Outstanding has a null request, which finished and failed treat as not ours.
    return {};
}

void PurposedRequests::finished(pf::HttpRequest& request, Replies& to) {
    const Outstanding what = take(request);
    if (!what.request) return;
    // This call comes before the success check, so the waiting covers go away on server errors
    // too.
    to.replyArrived();
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    if (!QBServer::isSuccess(reply)) {
        to.serverError(what, reply);
        return;
    }
    switch (what.purpose) {
    case Purpose::Categories: to.categoriesArrived(reply); break;
    // FirstPage and Refresh fall through to the same handler.
    case Purpose::FirstPage:
    case Purpose::Refresh: to.firstPageArrived(what.categoryID, reply); break;
    case Purpose::MorePage: to.morePageArrived(what.categoryID, reply); break;
    }
}

void PurposedRequests::failed(pf::HttpRequest& request, Replies& to) {
    const Outstanding what = take(request);
    if (what.request) to.networkError(what);
}

std::vector<int64_t> PurposedRequests::tags() const {
    std::vector<int64_t> tags;
    for (const auto& r : m_requests) tags.push_back(r.request->tag());
    return tags;
}
