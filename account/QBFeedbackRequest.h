#pragma once
// The help-and-feedback message both feedback pages send: a form POST whose values all travel
// in the query, each escaped on its own as UTF-8, with an empty body. Logged out it carries no
// user id and no login key.
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"

#include <memory>
#include <string>

class QBFeedbackRequest {
public:
    static constexpr int kTitleMaxCount = 30;
    static constexpr int kInfoMaxCount = 300;

    // The address for the stored login (or none).
    static std::string url(const std::string& title, const std::string& content);
    // Started, reporting to the delegate.
    static std::shared_ptr<pf::HttpRequest> start(const std::string& title, const std::string& content,
                                                  std::weak_ptr<pf::HttpRequestDelegate> delegate);
    // The reply's text says the message was taken.
    static bool succeeded(const pf::HttpRequest& request);
};
