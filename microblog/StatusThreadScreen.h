#pragma once
// What the phone status screen and the tablet status panel share: the status, and the two
// tabs of its reposts and comments, each fetched a page at a time by count and since-id
// through the microblog manager while a microblog login exists, with their totals; a drag
// past the end asks for the chosen tab's next page. The devices differ in how the status,
// the tabs and the rows are drawn, and in the page size.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <string>
#include <vector>

class StatusThreadScreen : public pf::ViewController,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public QBSinaWeiboManagerDelegate {
public:
    ~StatusThreadScreen() override;

    const pf::Value& dataDictionary() const { return m_dataDictionary; }
    void setDataDictionary(pf::Value status) { m_dataDictionary = std::move(status); }

    void requestComments() { requestPage(true); }
    void requestReposts() { requestPage(false); }
    // A tab is chosen only with a microblog login.
    void reportLabelTaped();
    void commentLabelTaped();
    virtual void requestCellHeaderImage() = 0;
    virtual void resetHeaderViewData() = 0;
    virtual void showSinaWeiboLoginAlertView() = 0;

    // Table: the status above, then the chosen tab's rows.
    int numberOfSectionsInTableView(pf::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Microblog manager.
    void sinaweiboGetCommentListSuccessed(const pf::Value& comments, int64_t totalNumber) override;
    void sinaweiboGetCommentListFailed() override;
    void sinaweiboGetRepostListSuccessed(const pf::Value& reposts, int64_t totalNumber) override;
    void sinaweiboGetRepostListFailed() override;

    const std::vector<pf::Value>& repostArray() const { return m_repostArray; }
    const std::vector<pf::Value>& commentArray() const { return m_commentArray; }
    int64_t repostCount() const { return m_repostCount; }
    int64_t commentCount() const { return m_commentCount; }
    int64_t repostSinceID() const { return m_repostSinceID; }
    int64_t commentSinceID() const { return m_commentSinceID; }
    int currentSelected() const { return m_currentSelected; }
    bool commentIsRequesting() const { return m_commentIsRequesting; }
    bool repostIsRequesting() const { return m_repostIsRequesting; }

protected:
    StatusThreadScreen(Token token, int pageSize) : pf::ViewController(token), m_pageSize(pageSize) {}

    // The current tab's items: comments (1) or reposts (0).
    const std::vector<pf::Value>& chosenItems() const {
        return m_currentSelected == 1 ? m_commentArray : m_repostArray;
    }
    std::string statusID() const;
    // Both tabs empty and unasked; a reply still due for the previous status is dropped.
    void clearTabs();
    virtual void selectTab(int selected) = 0;
    // Whether there is a status to ask about yet.
    virtual bool hasStatus() const { return true; }
    // Just before a page is asked for.
    virtual void aboutToAsk() {}
    // A page has been added to its tab's items, before the tab header is redrawn.
    virtual void itemsArrived(bool comments, const pf::Value& items) {}

    pf::Value m_dataDictionary;
    int m_currentSelected = 1;

private:
    void chooseTab(int tab);
    void requestPage(bool comments);
    void pageArrived(bool comments, const pf::Value& items, int64_t total);
    void pageFailed(bool comments);

    int m_pageSize;
    std::vector<pf::Value> m_repostArray;
    std::vector<pf::Value> m_commentArray;
    int64_t m_repostCount = -1;
    int64_t m_commentCount = -1;
    int64_t m_repostSinceID = 0;
    int64_t m_commentSinceID = 0;
    bool m_commentIsRequesting = false;
    bool m_repostIsRequesting = false;
    // Page requests sent before the last clear whose replies are still due: dropped on arrival.
    int m_staleComments = 0;
    int m_staleReposts = 0;
};
