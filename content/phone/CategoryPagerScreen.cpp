/*
 * Holds the pager behaviour both devices share. Scroll and pull events go to the shown page's
 * header. A drag past a list's end becomes a request for the next page. List requests are sent
 * through PurposedRequests with callbacks that hold the screen weakly. When the server refuses a
 * request, the state set for its purpose is undone. Page lookup, the actual requests and the
 * covers are left to subclasses.
 */
#include "content/phone/CategoryPagerScreen.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/WaterflowView.h"

#include <charconv>
#include <variant>

// For example, "  +42x" gives 42 because parsing stops at the first non-digit, and "abc" gives 0.
// A value beyond the int range is clamped to the nearest int limit. One beyond long long is a
// parse error and gives 0.
int CategoryPagerScreen::categoryNumber(const std::string& id) {
    size_t at = id.find_first_not_of(" \t\n");
    if (at == std::string::npos) return 0;
    if (id[at] == '+') ++at;
    long long value = 0;
    const auto [end, error] = std::from_chars(id.data() + at, id.data() + id.size(), value);
    (void)end;
    if (error != std::errc()) return 0;
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(value);
}

QBItemLists CategoryPagerScreen::itemListsOf(const QBParsedContent& parsed) {
    // Any variant alternative other than the two list types gives empty lists.
    if (const auto* lists = std::get_if<QBItemLists>(&parsed)) return *lists;
    QBItemLists lists;
    if (const auto* flat = std::get_if<QBContentList>(&parsed)) lists.itemlist = *flat;
    return lists;
}

bool CategoryPagerScreen::draggedPastEnd(const pf::ScrollView& scrollView) {
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    // With content 1000 high in a frame of 600, this is true from offset 400 on. Content no taller
    // than its frame never counts.
    return scrollView.contentOffset().y >= contentHeight - frameHeight && contentHeight > frameHeight;
}

void CategoryPagerScreen::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (ListPage* page = listPage(shownCategoryID()); page && page->headerView)
        page->headerView->nivRefreshScrollViewDidScroll(scrollView);
}

void CategoryPagerScreen::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    ListPage* page = listPage(shownCategoryID());
    if (page && page->headerView) page->headerView->nivRefreshScrollViewDidEndDragging(scrollView);
    // The header hears every drag end. A further page waits on m_isLoading, which is set before
    // the request and cleared here only on a server refusal.
    if (m_isLoading || !page || !draggedPastEnd(scrollView)) return;
    m_isLoading = true;
    // The page number moves on before the request, so a refusal can step it back by one.
    page->page += 1;
    loadFurtherPage(*page);
}

void CategoryPagerScreen::nivRefreshTableDidTriggerRefresh(int) {
    ListPage* page = listPage(shownCategoryID());
    if (!page) return;
    m_isRefreshing = true;
    // The page number goes back to 1 before refreshPage, which reads it.
    page->page = 1;
    refreshPage(*page);
}

void CategoryPagerScreen::send(const std::string& url, int tag, const std::string& categoryID, Purpose purpose) {
    // The callbacks hold the screen weakly, so a reply that arrives after the screen is gone is
    // dropped.
    std::weak_ptr<CategoryPagerScreen> weak = sharedSelf<CategoryPagerScreen>();
    m_requests.send(
        url, tag, categoryID, purpose,
        [weak](pf::HttpRequest& request) {
            if (auto self = weak.lock()) self->m_requests.finished(request, *self);
        },
        [weak](pf::HttpRequest& request) {
            if (auto self = weak.lock()) self->m_requests.failed(request, *self);
        });
}

void CategoryPagerScreen::replyArrived() {
    hideWaitingView();
    hideRequestFailedView();
}

void CategoryPagerScreen::serverError(const Outstanding& what, const pf::Value& reply) {
    pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
    switch (what.purpose) {
    case Purpose::Categories: categoryListRefused(); break;
    case Purpose::FirstPage:
    case Purpose::Refresh:
        finishHeader(what.categoryID);
        m_isRefreshing = false;
        break;
    case Purpose::MorePage:
        stepPageBack(what.categoryID);
        m_isLoading = false;
        break;
    }
    toast(kServerErrorText);
}

void CategoryPagerScreen::finishHeader(const std::string& categoryID) {
    ListPage* page = listPage(categoryID);
    if (!page || !page->headerView) return;
    // Whichever of the grid or the list the page has is told its loading ended.
    if (page->flowView) page->headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*page->flowView);
    if (page->tableView) page->headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*page->tableView);
}

void CategoryPagerScreen::reloadPage(const std::string& categoryID) {
    ListPage* page = listPage(categoryID);
    if (!page) return;
    if (page->flowView) page->flowView->reloadData();
    if (page->tableView) page->tableView->reloadData();
}

void CategoryPagerScreen::stepPageBack(const std::string& categoryID) {
    if (ListPage* page = listPage(categoryID)) page->page -= 1;
}
