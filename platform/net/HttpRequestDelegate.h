#pragma once
// The owner of an HttpRequest, told exactly once how it ended.
namespace pf {

class HttpRequest;

class HttpRequestDelegate {
public:
    virtual ~HttpRequestDelegate() = default;
    virtual void requestFinished(HttpRequest&) {}
    virtual void requestFailed(HttpRequest&) {}
};

} // namespace pf
