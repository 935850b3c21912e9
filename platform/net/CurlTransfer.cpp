/*
 * Ties an owned easy handle's membership in a multi handle to this object's lifetime.
 */
#include "platform/net/CurlTransfer.h"

#include <utility>

namespace pf {

CurlTransfer::CurlTransfer(CURLM* multi, CurlEasy easy, CurlHeaderList headers)
    : m_multi(multi), m_headers(std::move(headers)), m_easy(std::move(easy)) {
    // A null multi or easy handle counts as refused.
    m_attached = m_multi && m_easy && curl_multi_add_handle(m_multi, m_easy.get()) == CURLM_OK;
}

CurlTransfer::~CurlTransfer() {
    if (m_attached) curl_multi_remove_handle(m_multi, m_easy.get());
}

} // namespace pf
