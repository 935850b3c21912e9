#pragma once
// The page bookkeeping of the tablet microblog lists: one list request out at a time, each
// reply applied as the page it asked for, and a pull that comes while a request is out held
// until that reply (or failure) has been applied, then sent as page 1.
class WeiboListPaging {
public:
    explicit WeiboListPaging(int pageSize) : m_pageSize(pageSize) {}

    int pageSize() const { return m_pageSize; }
    // The page the next load asks for: 1 at start, one past the last page that brought statuses.
    int currentPage() const { return m_currentPage; }
    bool isRequesting() const { return m_pageInFlight != 0; }
    bool refreshHeld() const { return m_refreshHeld; }

    // The page to send for a load, or 0 when a request is out (nothing is sent then).
    int beginLoad();
    // The page to send for a pull: 1, or 0 when a request is out (the pull is held).
    int beginRefresh();
    // The page the reply answers; the next page moves past it when the reply brought statuses.
    int replyArrived(bool withStatuses);
    void requestFailed();
    // After a reply or failure is applied: the held pull, as the page to send now (1), else 0.
    int takeHeldRefresh();

private:
    int m_pageSize;
    int m_currentPage = 1;
    int m_pageInFlight = 0;
    bool m_refreshHeld = false;
};
