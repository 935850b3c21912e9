/*
 * Declares the search controller. It acts as its own text-field, request, table and tab-strip
 * delegate, and keeps the state those callbacks share. Tab states live in a map keyed by category
 * id and filled once from the category list. The outstanding-request list links each reply back to
 * its tab. The public getters expose that state and the views read-only.
 */
#pragma once
// The phone search screen, opened from the home's search button: a keyword field, a strip of
// category tabs (the first "全部", id "0") and a list of headline rows, ten results a page.
// Each tab keeps its own results and page. The keyword travels as an escaped query value,
// so "&", "=", "+" or "#" in it are searched for as typed. Requests still running when the
// screen goes are cancelled.
#include "content/phone/QBHeadline4iPhoneCell.h"
#include "data/QBCategory.h"
#include "data/QBContentItem.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/ReplyTexts.h"
#include "widgets/SingleButtonsView.h"
#include "widgets/SingleButtonsViewDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QBSearchViewController : public pf::ViewController,
                               public pf::TextFieldDelegate,
                               public pf::HttpRequestDelegate,
                               public pf::TableViewDataSource,
                               public pf::TableViewDelegate,
                               public SingleButtonsViewDelegate {
public:
    static constexpr int kPageSize = 10;
    static constexpr const char* kSearchingText = "搜索中...";
    static constexpr const char* kNothingFoundText = "没有找到您搜索的内容";
    static constexpr const char* kNoMoreText = "已没有更多搜索结果了";
    static constexpr const char* kServerErrorText = ReplyTexts::kServerError;
    static constexpr const char* kNetworkErrorText = ReplyTexts::kNetworkError;
    static constexpr const char* kHintText = "请输入关键字";
    static constexpr const char* kBarPicture = "nav_headImage.png";

    // A tab's results and its last requested page.
    struct TabState {
        // Every reply for the tab either replaces these rows or appends to them; the list reads
        // them by row index.
        QBContentList dataSourceArray;
        int page = 1;
    };

    explicit QBSearchViewController(Token token) : pf::ViewController(token) {}
    ~QBSearchViewController() override;
    static std::shared_ptr<QBSearchViewController> initWithNibName(const std::string& nibName);

    const std::vector<QBCategory>& categorysArray() const { return m_categorysArray; }
    // Must be set before the view loads, because the tab strip and tab map are built from it only
    // once.
    void setCategorysArray(std::vector<QBCategory> categories) { m_categorysArray = std::move(categories); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadSubViews();
    void setupCateAndListArrayInfo();

    // Actions.
    void searchTextViewTextDidChanged(pf::TextField& textField);
    void cancelButtonClick();
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void singleButtonViewDidClickAtIndex(int index, const std::string& selectedTitle) override;
    void loadMoreSearchResultWithCategoryID(const std::string& categoryID);
    void cellButtonClick(pf::Button& sender);

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

    // The list.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override {
        // Rows use the fixed height of another cell class, not of the headline cell the list
        // creates.
        return QBItem4iPhoneCell::kRowHeight;
    }
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;

    void showLoadingView();
    void hideLoadingView();
    void showRequestFailedView();
    void hideRequestFailedView();

    // What the screen holds.
    const TabState* tabState(const std::string& categoryID) const;
    const std::string& keyWord() const { return m_keyWord; }
    int currentSelectIndex() const { return m_currentSelectIndex; }
    bool hasContent() const { return m_hasContent; }
    bool isLoading() const { return m_isLoading; }
    size_t runningRequestCount() const { return m_requests.size(); }
    const std::shared_ptr<SingleButtonsView>& buttonsView() const { return m_buttonsView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<pf::TextField>& searchContentInputTextField() const { return m_searchContentInputTextField; }
    const std::shared_ptr<pf::TextField>& placeholderTextField() const { return m_placeholderTextField; }
    const std::shared_ptr<pf::TableView>& searchResultTableView() const { return m_searchResultTableView; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }

private:
    // One sent request, with the tab it belongs to and whether its results are appended (true) or
    // replace the tab's rows (false).
    struct Outstanding {
        std::shared_ptr<pf::HttpRequest> request;
        std::string categoryID;
        bool nextPage = false;
    };

    void sendSearch(const std::string& keyword, const std::string& categoryID, int page, bool nextPage);
    Outstanding takeOutstanding(pf::HttpRequest& request);
    std::string selectedCategoryID() const;
    TabState* tab(const std::string& categoryID);
    void toast(const std::string& text);

    std::vector<QBCategory> m_categorysArray;
    // Keyed by tabKey, so category id "3" is stored under "cid:3".
    std::map<std::string, TabState> m_categoryAndListArrayInfoDict;
    // Holds a strong reference to each running request until its callback takes it out or the
    // destructor cancels it.
    std::vector<Outstanding> m_requests;
    std::string m_keyWord;
    // Index into m_categorysArray of the selected tab; it starts at 0, the first tab.
    int m_currentSelectIndex = 0;
    // True once a keyword has been submitted, false again when the field is cleared; it decides
    // whether a tab switch searches.
    bool m_hasContent = false;
    // Set while an appending request is running; drags are ignored until it clears.
    bool m_isLoading = false;

    std::shared_ptr<SingleButtonsView> m_buttonsView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<pf::ImageView> m_topBarBackgroundImageView;
    std::shared_ptr<pf::TextField> m_searchContentInputTextField;
    std::shared_ptr<pf::TextField> m_placeholderTextField;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TableView> m_searchResultTableView;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
};
