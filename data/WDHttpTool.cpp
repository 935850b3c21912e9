#include "data/WDHttpTool.h"

#include "data/QBServiceRequests.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Reachability.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ReplyParseQueue.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

namespace {

// A dictionary value as a parameter: texts as they are, numbers as decimal text.
std::string textForm(const pf::Value& value) {
    if (value.is_array() || value.is_object()) return pf::toJSON(value);
    return pf::text(value);
}

void start(const std::shared_ptr<pf::HttpRequest>& request, WDHttpTool::SuccessBlock succeessBlock,
           WDHttpTool::FailedBlock failed) {
    request->setTimeOutSeconds(QBServiceRequests::kTimeout);
    request->setCompletionBlock([succeessBlock = std::move(succeessBlock)](pf::HttpRequest& r) {
        if (!succeessBlock) return;
        auto queue = pf::Environment::current().service<pf::ReplyParseQueue>();
        // Small replies wait behind a large one still parsing, so answers keep their order.
        if (r.responseData().size() < pf::ReplyParseQueue::kParsedAside && queue->inFlight() == 0) {
            succeessBlock(QBServiceRequests::parseReply(r.responseData()));
            return;
        }
        queue->parse(r.takeResponseData(), succeessBlock);
    });
    request->setFailedBlock([failed = std::move(failed)](pf::HttpRequest& r) {
        if (failed) failed(r.error().value_or(pf::HttpError{}));
    });
    request->startAsynchronous();
}

} // namespace

void WDHttpTool::getDictionary(const std::string& url, const pf::Value& parama, SuccessBlock succeessBlock,
                               FailedBlock failed) {
    std::string full = url;
    bool first = true;
    if (parama.is_object()) {
        for (auto it = parama.begin(); it != parama.end(); ++it) {
            full += first ? "?" : "&";
            full += it.key() + "=" + textForm(it.value());
            first = false;
        }
    }
    auto request = pf::HttpRequest::requestWithURL(full);
    request->setRequestMethod("GET");
    start(request, std::move(succeessBlock), std::move(failed));
}

void WDHttpTool::GetWithUrlString(const std::string& base, const QBParams& params, SuccessBlock succeessBlock,
                                  FailedBlock failed) {
    auto request = pf::HttpRequest::requestWithURL(QBServer::url(base, params));
    request->setRequestMethod("GET");
    start(request, std::move(succeessBlock), std::move(failed));
}

void WDHttpTool::postDictionary(const std::string& url, const pf::Value& parama, SuccessBlock succeessBlock,
                                FailedBlock failed) {
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setRequestMethod("POST");
    if (parama.is_object()) {
        for (auto it = parama.begin(); it != parama.end(); ++it) request->setPostValue(it.key(), textForm(it.value()));
    }
    start(request, std::move(succeessBlock), std::move(failed));
}

void WDHttpTool::PostWithUrlString(const std::string& url, const QBParams& params, SuccessBlock succeessBlock,
                                   FailedBlock failed) {
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setRequestMethod("POST");
    for (const QBParam& p : params) {
        if (p.image) {
            if (auto jpeg = p.image->jpegData(1.0)) request->addData(*jpeg, "file.jpg", "image/jpeg", p.key);
            continue;
        }
        request->setPostValue(p.key, p.isCommunity ? QBServer::communityText(p.value) : p.value);
    }
    start(request, std::move(succeessBlock), std::move(failed));
}

bool WDHttpTool::isConnectionAvailable() { return pf::Reachability::shared().isReachable(); }
