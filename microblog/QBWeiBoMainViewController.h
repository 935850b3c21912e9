/*
 * The base screen is built with the page size; the controller supplies its overrides for arriving
 * items, tab choice, header refresh, avatar loading and the login prompt. It also acts as the
 * delegate of the table, the header cell, every row cell and the microblog manager. Its rows and
 * tabs exist only after the view has loaded.
 */
#pragma once
// The phone screen of one microblog status: the status drawn by its opener's status cell,
// a two-tab bar of reposts and comments with their totals, and the chosen tab's list, both
// fetched fifty at a time by count and since-id through the microblog manager while a
// microblog login exists. Pushed by the phone timeline and the phone user page.
#include "content/phone/RepostCommentCellDelegate.h"
#include "microblog/StatusThreadScreen.h"
#include "microblog/WeiboCellDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Only pointers to these types appear here.
class QBNavgationbar;
class RepostCommentCell;
class WeiboCell;

class QBWeiBoMainViewController : public StatusThreadScreen,
                                  public WeiboCellDelegate,
                                  public RepostCommentCellDelegate {
public:
    // The phone layout that initWithNibName loads by default.
    static constexpr const char* kLayoutName = "QBWeiBoMainViewController_iPhone";
    static constexpr const char* kTitle = "微博正文";
    static constexpr const char* kLoginPrompt = "您需要登录新浪微博\n才能使用此功能";
    static constexpr const char* kLoginSucceeded = "登录成功";
    static constexpr const char* kLoginFailed = "登录失败";
    static constexpr const char* kMarkerPicture = "weibo_position.png";
    // Page names for the analytics page-view log, begun in viewWillAppear and ended in
    // viewWillDisappear.
    static constexpr const char* kPageIn = "lumo_iphone_weibo_main_in";
    static constexpr const char* kPageOut = "lumo_iphone_weibo_main_out";
    // Handed to the base screen in the constructor.
    static constexpr int kPageSize = 50;
    // Duration handed to pf::View::animate for tab-colour and marker moves.
    static constexpr double kTabAnimation = 0.2;

    explicit QBWeiBoMainViewController(Token token) : StatusThreadScreen(token, kPageSize) {}
    ~QBWeiBoMainViewController() override;
    static std::shared_ptr<QBWeiBoMainViewController> initWithNibName(const std::string& nibName = kLayoutName);
    // What every opener does: a copy of the status and a phone status cell of it without a
    // separator line.
    static std::shared_ptr<QBWeiBoMainViewController> forStatus(const pf::Value& status,
                                                                const std::shared_ptr<WeiboCell>& headerCell);

    // The opener sets this before the view loads; without it, section 0 has no header and height
    // 0.
    const std::shared_ptr<WeiboCell>& headerCell() const { return m_headerCell; }
    void setHeaderCell(std::shared_ptr<WeiboCell> cell) { m_headerCell = std::move(cell); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Starts avatar loads for visible rows only.
    void requestCellHeaderImage() override;
    // Rewrites both tab totals and slides the marker; it is safe to call before the strip exists.
    void resetHeaderViewData() override;
    void showSinaWeiboLoginAlertView() override;
    // Opens the comment composer for this status, or the login prompt when there is no login.
    void commentButtonClick();

    // Table.
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    // Each row's height is its cell's own height; an out-of-range row gets 0.
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;

    // Header cell and rows.
    void weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellRClabelDidSelectLinkWithURL(const std::string& url) override;
    void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) override;
    void repostCommentCellRClabelDidSelectLinkWithURL(const std::string& url) override;

    // Microblog manager.
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;

    // Read-only views of the built subviews; each is null until viewDidLoad.
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<pf::Label>& repostLabel() const { return m_repostLabel; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<pf::ImageView>& positionImageView() const { return m_positionImageView; }
    // The rows of each tab, in arrival order; they only grow.
    const std::vector<std::shared_ptr<RepostCommentCell>>& repostCellArray() const { return m_repostCellArray; }
    const std::vector<std::shared_ptr<RepostCommentCell>>& commentCellArray() const { return m_commentCellArray; }

private:
    void loadSubviews();
    void creatTitleView();
    std::shared_ptr<RepostCommentCell> creatWeiboCellWithInfo(const pf::Value& item);
    // Called with comments true for the comment list and false for the repost list.
    void itemsArrived(bool comments, const pf::Value& items) override;
    // Tab 1 is comments; any other value is reposts.
    void selectTab(int selected) override;
    // Needs m_titleView and both labels to be built.
    void placeMarker();
    void followLink(const std::string& url);
    void showAlert(const std::string& text);

    // Serves as the table's section 0 header and is set as the delegate of its pictures and links.
    std::shared_ptr<WeiboCell> m_headerCell;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::TableView> m_table;
    // Kept for the life of the screen, so switching tabs shows the rows already fetched without
    // new requests.
    std::vector<std::shared_ptr<RepostCommentCell>> m_repostCellArray;
    std::vector<std::shared_ptr<RepostCommentCell>> m_commentCellArray;
    // The section 1 header that holds both tab labels and the marker.
    std::shared_ptr<pf::View> m_titleView;
    std::shared_ptr<pf::Label> m_repostLabel;
    std::shared_ptr<pf::Label> m_commentLabel;
    // The marker image, twice the screen wide, that placeMarker centres under the chosen tab.
    std::shared_ptr<pf::ImageView> m_positionImageView;
};
