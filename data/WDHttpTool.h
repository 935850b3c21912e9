#pragma once
// The block-based request tool: a GET or a form POST, one of two blocks called once on
// the main loop when it ends. Each call makes one request that lives until then.
#include "data/QBServer.h"
#include "platform/foundation/Value.h"
#include "platform/net/UrlRequest.h"

#include <functional>
#include <string>
#include <type_traits>

class WDHttpTool {
public:
    // The reply parsed as JSON (null when it is not JSON), whatever the HTTP status. The
    // block owns it: a large reply can be taken apart rather than copied. A large reply is
    // parsed on a worker, so its block runs on a later turn of the loop than the reply's end.
    using SuccessBlock = std::function<void(pf::Value reply)>;
    // The request failed: no connection or 10 seconds without a reply.
    using FailedBlock = std::function<void(const pf::HttpError& error)>;

    // GET of the URL with the dictionary's entries appended as "?k=v" then "&k=v", in the
    // dictionary's order, exactly as they stand: the caller escapes text values.
    template <class Dictionary, std::enable_if_t<std::is_same_v<Dictionary, pf::Value>, int> = 0>
    static void GetWithUrlString(const std::string& url, const Dictionary& parama, SuccessBlock succeessBlock,
                                 FailedBlock failed) {
        getDictionary(url, parama, std::move(succeessBlock), std::move(failed));
    }
    // GET of base with the parameters in order, each escaped as a URL component (community
    // text in its non-lossy ASCII form first): the URL is not escaped again.
    static void GetWithUrlString(const std::string& base, const QBParams& params, SuccessBlock succeessBlock,
                                 FailedBlock failed);

    // Form POST of the dictionary's entries (their text forms) to the URL as it stands.
    template <class Dictionary, std::enable_if_t<std::is_same_v<Dictionary, pf::Value>, int> = 0>
    static void PostWithUrlString(const std::string& url, const Dictionary& parama, SuccessBlock succeessBlock,
                                  FailedBlock failed) {
        postDictionary(url, parama, std::move(succeessBlock), std::move(failed));
    }
    // Form POST of the parameters in order: community text goes in its non-lossy ASCII form,
    // escaped, with the form encoding on top; a picture goes as a JPEG part (quality 1.0)
    // and makes the post multipart.
    static void PostWithUrlString(const std::string& url, const QBParams& params, SuccessBlock succeessBlock,
                                  FailedBlock failed);

    // The network-availability monitor does not report the network unreachable.
    static bool isConnectionAvailable();

private:
    static void getDictionary(const std::string& url, const pf::Value& parama, SuccessBlock succeessBlock,
                              FailedBlock failed);
    static void postDictionary(const std::string& url, const pf::Value& parama, SuccessBlock succeessBlock,
                               FailedBlock failed);
};
