/*
 * Keeps at most one request out at a time. m_pageInFlight is 0 when nothing is out, and otherwise
 * holds the page that was asked for. A pull that comes during a request is held until
 * takeHeldRefresh.
 */
#include "microblog/WeiboListPaging.h"

int WeiboListPaging::beginLoad() {
    if (m_pageInFlight != 0) return 0;
    m_pageInFlight = m_currentPage;
    return m_pageInFlight;
}

int WeiboListPaging::beginRefresh() {
    if (m_pageInFlight != 0) {
        m_refreshHeld = true;
        return 0;
    }
    m_currentPage = 1;
    return beginLoad();
}

int WeiboListPaging::replyArrived(bool withStatuses) {
    const int page = m_pageInFlight;
    m_pageInFlight = 0;
    // A reply with no statuses leaves the page where it was, so the next load asks again. For
    // example, page 3 with statuses moves currentPage to 4.
    if (withStatuses && page != 0) m_currentPage = page + 1;
    return page;
}

void WeiboListPaging::requestFailed() { m_pageInFlight = 0; }

int WeiboListPaging::takeHeldRefresh() {
    if (!m_refreshHeld || m_pageInFlight != 0) return 0;
    m_refreshHeld = false;
    return beginRefresh();
}
