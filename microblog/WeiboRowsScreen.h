#pragma once
// What the microblog user pages and the tablet status list share: a table of status rows,
// each measured from its texts when it arrives (the table builds cells only for the rows it
// shows), pulled down to reload, pictures started as rows show. A row or its text opens the
// status; its picture opens the viewer; its links the in-app browser. The screens differ in
// the rows' layout and what each is filled with, the paging and where things open.
#include "microblog/WeiboCell.h"
#include "microblog/WeiboCellDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshTable.h"

#include <memory>
#include <string>
#include <vector>

class QBWebViewWithImage;

class WeiboRowsScreen : public pf::ViewController, public PullRefreshTable, public WeiboCellDelegate {
public:
    static constexpr const char* kCellIdentifier = "weiboCellIdentifier";
    // How far the table stands open at the top for its refresh header.
    static constexpr double kHeaderInset = 65;

    ~WeiboRowsScreen() override;

    // The row of a visible cell, or -1.
    int getIndex(const std::string& identifier) const;
    void requestCellHeaderImage();
    void requestCellInfoImage();

    // Table.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    // Rows.
    void weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellRClabelDidSelectLinkWithURL(const std::string& url) override;
    void weiboCellRClabelDidSelectWithReuseIdentifier(const std::string& identifier) override;

    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    const std::vector<double>& weiboCellHeightArray() const { return m_weiboCellHeightArray; }
    bool isLoading() const { return m_isRefreshing; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }

protected:
    explicit WeiboRowsScreen(Token token) : pf::ViewController(token) {}

    // The table at `frame` in `host`, opened at the top for its refresh header, which starts
    // out loading.
    void addTable(pf::View& host, const pf::Rect& frame, const std::string& name);
    std::shared_ptr<WeiboCell> visibleCell(const std::string& identifier) const;
    void clearRows();
    void appendRow(const pf::Value& status);
    // Fills a row's cell with status `index`.
    virtual void reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView) = 0;
    virtual WeiboCell::Layout cellLayout() const = 0;
    virtual WeiboCell::Content cellContent(int index, bool showLineView) const = 0;
    virtual void openRow(int row) = 0;
    virtual void openPicture(const std::shared_ptr<QBWebViewWithImage>& picture, const std::string& url) = 0;
    virtual void followLink(const std::string& url) = 0;

    std::vector<pf::Value> m_dataArray;
    std::vector<double> m_weiboCellHeightArray;
    std::shared_ptr<pf::TableView> m_table;
};
