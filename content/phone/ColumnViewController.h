#pragma once
// The phone screen of one special theme: the theme's title and description in a first row,
// one row per video below it, pull-to-refresh and a further page when dragged past the end;
// a tapped video opens in the article screen. Every reply or failure ends the loading strip
// and an open refresh; each reply is read as the request it answers asked (a further page is
// appended, a first page replaces the list), and a further page that fails is asked again by
// the next drag. Requests still running when the screen goes are cancelled.
#include "data/ColumnInfo.h"
#include "data/QBServiceManager.h"
#include "data/QBVideo.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "widgets/QBNavgationbarDelegate.h"
#include "widgets/RefreshingListScreen.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Label;
}
class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;

class ColumnViewController : public RefreshingListScreen, public QBNavgationbarDelegate {
public:
    static constexpr const char* kTitle = "专题";
    static constexpr const char* kNoMoreText = "没有更多内容了";
    static constexpr int kPageSize = 100;
    static constexpr int kPictureWidth = 500;

    explicit ColumnViewController(Token token) : RefreshingListScreen(token, false) {}
    ~ColumnViewController() override;
    static std::shared_ptr<ColumnViewController> create();

    // The theme entry of "specialthemelist"; its "spid" names the theme.
    const pf::Value& dic() const { return m_dic; }
    void setDic(pf::Value dic) { m_dic = std::move(dic); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestData();
    void loadSubView();
    void loadWaitingView();
    void showWaitingView();
    void hideWaitingView();
    void refreshDone();
    void showAlertView1();
    // "iscenter" with "YES" and "NO".
    void Hide();
    void UnHide();

    // Table.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::vector<ColumnInfo>& dataList() const { return m_dataList; }
    const std::vector<QBVideo>& VideoArray() const { return m_VideoArray; }
    const std::string& themecontent() const { return m_themecontent; }
    bool ismoreVideo() const { return m_ismoreVideo; }
    int pageno() const { return m_pageno; }
    // A request is under way.
    bool isRequesting() const { return !m_requests.empty(); }
    const std::shared_ptr<pf::TableView>& tabView() const { return m_tabView; }
    const std::shared_ptr<QBLoadingView>& waitingView() const { return m_waitingView; }
    const std::shared_ptr<pf::Label>& themetitleLabel() const { return m_themetitleLabel; }
    const std::shared_ptr<pf::Label>& themecontentLabel() const { return m_themecontentLabel; }

    // A theme video as the record the article screen opens.
    static QBVideo videoFromEntry(const pf::Value& entry);

private:
    // A pull asks the first page again, a drag past the end the next page.
    void reloadFirstPage() override;
    void loadFurtherPage() override;

    struct Request; // one sent request and what it asked for
    void requestDidFinished(const Request& request, const pf::Value& reply);
    void requestDidFailed(const Request& request);
    // Takes the request off the running list; it lives while the caller holds it.
    std::shared_ptr<Request> take(const Request& request);
    void stepPageBack(const Request& request);
    void toast(const std::string& text);
    void placeContentLabel();

    pf::Value m_dic = pf::Value::object();
    std::vector<ColumnInfo> m_dataList;
    std::vector<QBVideo> m_VideoArray;
    std::string m_themecontent;
    bool m_ismoreVideo = false;
    int m_pageno = 1;
    bool m_pendingContent = false; // a first page came before the first row was built

    std::vector<std::shared_ptr<Request>> m_requests; // running, in the order sent
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::TableView> m_tabView;
    std::shared_ptr<QBLoadingView> m_waitingView;
    std::shared_ptr<pf::Label> m_themetitleLabel;
    std::shared_ptr<pf::Label> m_themecontentLabel;
    std::shared_ptr<pf::TableViewCell> m_firstCell;
};
