#pragma once
// The sample server on loopback, asked as the screens ask it: queries and forms escaped as
// components, replies read as JSON.
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/HttpRequest.h"
#include "sample/SampleServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sample_channel {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string query(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) out += (out.empty() ? "" : "&") + name + "=" + pf::escapeComponent(value);
    return out;
}

struct Reply {
    long status = 0;
    std::string body;
    pf::Value json;
};

struct Channel {
    std::unique_ptr<sample::SampleServer> server;

    explicit Channel(const std::string& stateFile = "") {
        std::string error;
        server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error, stateFile);
        EXPECT_TRUE(server) << error;
    }

    Reply get(const std::string& path, const Fields& fields = {}) const {
        pf::UrlRequest request;
        request.url = "http://" + server->host() + path + (fields.empty() ? "" : "?" + query(fields));
        return send(request);
    }

    // A form, as the screens post one.
    Reply post(const std::string& path, const Fields& form) const {
        pf::UrlRequest request;
        request.url = "http://" + server->host() + path;
        request.method = "POST";
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = query(form);
        return send(request);
    }

    // An upload into object storage, as the picture pickers put one.
    Reply put(const std::string& path, const std::string& bytes) const {
        pf::UrlRequest request;
        request.url = "http://" + server->host() + path;
        request.method = "PUT";
        request.headers = {{"Content-Type", "image/jpeg"}};
        request.body = bytes;
        return send(request);
    }

    static Reply send(pf::UrlRequest request) {
        request.timeout = 10;
        Reply r;
        r.body = pf::HttpEngine::sendSynchronous(request, &r.status).value_or("");
        r.json = pf::parseJSON(r.body).value_or(pf::Value());
        return r;
    }
};

} // namespace sample_channel
