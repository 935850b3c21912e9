#pragma once
// The transfer library's handles, owned. Only the HTTP layer sees them.
#include "platform/foundation/CHandle.h"

#include <curl/curl.h>

namespace pf {

using CurlEasy = CHandle<CURL, &curl_easy_cleanup>;
using CurlHeaderList = CHandle<curl_slist, &curl_slist_free_all>;

// One running transfer: an easy handle and the header list it sends, attached to the
// engine's multi handle. Going, it leaves the multi handle before the easy handle is cleaned
// up, and the header list goes last, as the library requires.
class CurlTransfer {
public:
    CurlTransfer(CURLM* multi, CurlEasy easy, CurlHeaderList headers);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* easy() const { return m_easy.get(); }
    // False when the multi handle refused it: it will never run.
    bool attached() const { return m_attached; }

private:
    CURLM* m_multi;
    CurlHeaderList m_headers; // declared before m_easy, so freed after it
    CurlEasy m_easy;
    bool m_attached = false;
};

} // namespace pf
