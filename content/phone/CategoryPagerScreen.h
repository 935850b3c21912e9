#pragma once
// What the news pagers of both devices share: one page per content category side by side in
// a horizontal pager, each page a list or a grid with a pull-to-refresh header and further
// pages when dragged past its end, and the list requests remembered with what they are for.
// The shown page's header follows the drags; a pull asks the shown page's first page again
// and a drag past the end its next page, one of each at a time for the whole screen.
//
// A reply of ours takes the waiting covers away; a server's refusal is logged and toasted, a
// refused further page steps its page number back and a refused first page closes its
// header. What the screens do with the lists, and with network failures, is their own.
#include "content/phone/PurposedRequests.h"
#include "data/QBCategory.h"
#include "data/QBParser.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshSource.h"
#include "widgets/ReplyTexts.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class WaterflowView;

class CategoryPagerScreen : public pf::ViewController,
                            public pf::TableViewDataSource,
                            public pf::TableViewDelegate,
                            public WaterflowViewDataSource,
                            public WaterflowViewDelegate,
                            public PullRefreshSource,
                            private PurposedRequests::Replies {
public:
    static constexpr const char* kServerErrorText = ReplyTexts::kServerError;
    static constexpr const char* kNetworkErrorText = ReplyTexts::kNetworkError;
    static constexpr int kPageSize = 10;
    // The categories the client knows by number: the server's news, video, poem and headline
    // lists, and the vote and wallpaper pages it adds after the server's categories.
    enum FixedCategory { kNewsID = 1, kVideoID, kPoemID, kHeadlineID, kVoteID, kPaperID };
    static constexpr const char* kVoteName = "投票";
    static constexpr const char* kPaperName = "壁纸";

    // What a request is for.
    using Purpose = PurposedRequests::Purpose;

    // What every page of the pager holds.
    struct ListPage {
        std::shared_ptr<pf::TableView> tableView; // every list page
        std::shared_ptr<WaterflowView> flowView;  // the videos
        std::shared_ptr<NIVRefreshTableHeaderView> headerView;
        QBCategory category;
        int page = 1; // the last list page asked for
    };

    const std::vector<QBCategory>& categorysArray() const { return m_categorysArray; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isLoading() const { return m_isLoading; }
    // The tags of the list requests still running, oldest first.
    std::vector<int64_t> runningRequestTags() const { return m_requests.tags(); }

    // The platform's intValue of a category id: leading blanks, a sign and digits; anything
    // else 0.
    static int categoryNumber(const std::string& id);
    // A parsed reply as carousel and item lists; a flat list is all items.
    static QBItemLists itemListsOf(const QBParsedContent& parsed);
    // The id text of a category number.
    static std::string idOf(int category) { return std::to_string(category); }

    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;

protected:
    using Outstanding = PurposedRequests::Outstanding;

    explicit CategoryPagerScreen(Token token) : pf::ViewController(token) {}

    // The page of a category id; null when there is none.
    virtual ListPage* listPage(const std::string& categoryID) = 0;
    virtual std::string shownCategoryID() const = 0;
    // A pull on the shown page (its page number already back at 1), and a drag past the end
    // of its list (the page number already moved on).
    virtual void refreshPage(const ListPage& page) = 0;
    virtual void loadFurtherPage(const ListPage& page) = 0;
    // The server refused the category list.
    virtual void categoryListRefused() {}
    virtual void hideWaitingView() = 0;
    virtual void hideRequestFailedView() = 0;
    virtual void toast(const std::string& text) = 0;

    void send(const std::string& url, int tag, const std::string& categoryID, Purpose purpose);
    // The page's header closes; its list or grid reloads; its page number goes back by one.
    void finishHeader(const std::string& categoryID);
    void reloadPage(const std::string& categoryID);
    void stepPageBack(const std::string& categoryID);
    // Whether a drag ended at the bottom of a list longer than its view.
    static bool draggedPastEnd(const pf::ScrollView& scrollView);

    std::vector<QBCategory> m_categorysArray;
    bool m_isLoading = false;

private:
    // PurposedRequests::Replies
    void replyArrived() override;
    void serverError(const Outstanding& what, const pf::Value& reply) override;

    PurposedRequests m_requests;
};
