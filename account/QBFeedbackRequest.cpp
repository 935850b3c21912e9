/*
 * Builds the feedback address, starts it as an asynchronous POST and judges its reply by the
 * server's result code.
 */
#include "account/QBFeedbackRequest.h"

#include "account/QBAccountRequests.h"
#include "data/QBServer.h"
#include "data/WDUserManager.h"

#include <nlohmann/json.hpp>

std::string QBFeedbackRequest::url(const std::string& title, const std::string& content) {
    QBParams params{{"method", "insertfeedbackhelp"}, {"feedbackhelptitle", title}};
    const bool loggedIn = WDUserManager::isLogin();
    // Parameters go in a fixed order, with sid between title and content and pkey last; when
    // logged out, only method, title and content are sent.
    if (loggedIn) params.emplace_back("sid", QBAccountRequests::sidOf(WDUserManager::getUserID()));
    params.emplace_back("feedbackhelpcontent", content);
    // A missing login key is sent as an empty value rather than left out.
    if (loggedIn) params.emplace_back("pkey", WDUserManager::getUserPkey().value_or(""));
    return QBServer::url(QBServer::contentURL("api"), params);
}

std::shared_ptr<pf::HttpRequest> QBFeedbackRequest::start(const std::string& title, const std::string& content,
                                                          std::weak_ptr<pf::HttpRequestDelegate> delegate) {
    auto request = pf::HttpRequest::requestWithURL(url(title, content));
    request->setRequestMethod("POST");
    request->setDelegate(std::move(delegate));
    request->startAsynchronous();
    return request;
}

bool QBFeedbackRequest::succeeded(const pf::HttpRequest& request) {
    const auto reply = pf::parseJSON(request.responseString());
    return reply && QBServer::resultCode(*reply) == QBServer::kResultSuccess;
}
