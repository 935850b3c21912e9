/*
 * Pages a status's reposts and comments through the microblog manager, one tab at a time.
 * requestPage asks only while logged in, when a status exists, when that tab has no request out,
 * and while the known total has not been reached. pageArrived appends the items, records the total
 * and the last id as the since-id, and schedules avatar loading. clearTabs counts requests still
 * out, and their replies are then dropped by pageArrived and pageFailed. Subclasses draw through
 * selectTab, itemsArrived, resetHeaderViewData and requestCellHeaderImage.
 */
#include "microblog/StatusThreadScreen.h"

#include "account/QBSinaWeiboManager.h"
#include "microblog/WeiboManagerRelease.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

namespace {

// The wait after a page arrives before the cell avatars are requested.
constexpr double kStatusThreadAvatarDelay = 0.5;

bool statusThreadLoggedIn() { return QBSinaWeiboManager::shareSinaWeiboManager()->isLogin(); }

} // namespace

StatusThreadScreen::~StatusThreadScreen() { releaseWeiboManagerDelegate(weak_from_this()); }

// The id is read from the status as an integer and formatted as text.
std::string StatusThreadScreen::statusID() const { return std::to_string(pf::integerAt(m_dataDictionary, "id")); }

void StatusThreadScreen::clearTabs() {
    m_commentArray.clear();
    m_repostArray.clear();
    // A total of -1 means unknown, so requestPage asks for a full page.
    m_repostCount = -1;
    m_commentCount = -1;
    m_repostSinceID = 0;
    m_commentSinceID = 0;
    // A reply to a page asked for the previous status must not land in this one.
    if (m_commentIsRequesting) ++m_staleComments;
    if (m_repostIsRequesting) ++m_staleReposts;
    m_commentIsRequesting = false;
    m_repostIsRequesting = false;
}

// MARK: Pages

void StatusThreadScreen::requestPage(bool comments) {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    if (!manager->isLogin() || !hasStatus()) return;
    // The reference points at the chosen tab's own flag, so marking it busy leaves the other tab
    // free.
    bool& requesting = comments ? m_commentIsRequesting : m_repostIsRequesting;
    if (requesting) return;
    const int64_t total = comments ? m_commentCount : m_repostCount;
    const auto held = static_cast<int64_t>(comments ? m_commentArray.size() : m_repostArray.size());
    // Stops once the held items reach a known total.
    if (total != -1 && held >= total) return;
    requesting = true;
    int count = m_pageSize;
    // With a total of 45, 40 held and a page size of 20, the count is 5.
    if (total != -1 && total - held <= m_pageSize) count = static_cast<int>(total - held);
    aboutToAsk();
    // The since-id is the last id of the previous page, or 0 before the first page.
    if (comments) manager->getCommentListWithWeiboID(statusID(), count, m_commentSinceID);
    else manager->getRepostListWithWeiboID(statusID(), count, m_repostSinceID);
}

void StatusThreadScreen::pageArrived(bool comments, const pf::Value& items, int64_t total) {
    int& stale = comments ? m_staleComments : m_staleReposts;
    // A stale reply is dropped without clearing the flag, which belongs to the current request.
    if (stale > 0) {
        --stale;
        return;
    }
    (comments ? m_commentIsRequesting : m_repostIsRequesting) = false;
    // An empty or non-array reply frees the tab but keeps the total and since-id, so the same page
    // can be asked for again.
    if (!items.is_array() || items.empty()) return;
    (comments ? m_commentCount : m_repostCount) = total;
    (comments ? m_commentSinceID : m_repostSinceID) = pf::integerAt(items.back(), "id");
    auto& list = comments ? m_commentArray : m_repostArray;
    for (const auto& item : items) list.push_back(item);
    itemsArrived(comments, items);
    resetHeaderViewData();
    // The weak hold means a screen closed during the delay is not kept alive.
    std::weak_ptr<StatusThreadScreen> weak = sharedSelf<StatusThreadScreen>();
    pf::Environment::current().runLoop().after(kStatusThreadAvatarDelay, [weak] {
        if (auto me = weak.lock()) me->requestCellHeaderImage();
    });
}

void StatusThreadScreen::pageFailed(bool comments) {
    int& stale = comments ? m_staleComments : m_staleReposts;
    // A failure uses up a stale count just as a success does.
    if (stale > 0) --stale;
    else (comments ? m_commentIsRequesting : m_repostIsRequesting) = false;
}

void StatusThreadScreen::sinaweiboGetCommentListSuccessed(const pf::Value& comments, int64_t totalNumber) {
    pageArrived(true, comments, totalNumber);
}
void StatusThreadScreen::sinaweiboGetCommentListFailed() { pageFailed(true); }
void StatusThreadScreen::sinaweiboGetRepostListSuccessed(const pf::Value& reposts, int64_t totalNumber) {
    pageArrived(false, reposts, totalNumber);
}
void StatusThreadScreen::sinaweiboGetRepostListFailed() { pageFailed(false); }

// MARK: Tabs

void StatusThreadScreen::reportLabelTaped() { chooseTab(0); }

void StatusThreadScreen::commentLabelTaped() { chooseTab(1); }

void StatusThreadScreen::chooseTab(int tab) {
    // Choosing the current tab again does nothing. Tab 0 is reposts and tab 1 is comments.
    if (m_currentSelected == tab) return;
    if (!statusThreadLoggedIn()) {
        showSinaWeiboLoginAlertView();
        return;
    }
    selectTab(tab);
}

// MARK: Table

int StatusThreadScreen::tableViewNumberOfRowsInSection(pf::TableView&, int section) {
    // Section 0 shows the status and has no rows.
    if (section == 0) return 0;
    return static_cast<int>(chosenItems().size());
}

void StatusThreadScreen::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    // Avatars load at once only when the drag ends without momentum. Otherwise they load when
    // deceleration ends.
    if (!willDecelerate) requestCellHeaderImage();
    if (!statusThreadLoggedIn()) return;
    const double y = scrollView.contentOffset().y;
    // With a content height of 1000 and a frame of 600, an offset of 401 asks for the next page.
    // Requiring y > 0 means short content needs a real pull.
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) {
        if (m_currentSelected == 1) requestComments();
        else requestReposts();
    }
}

void StatusThreadScreen::scrollViewDidEndDecelerating(pf::ScrollView&) { requestCellHeaderImage(); }
