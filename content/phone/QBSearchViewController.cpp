/*
 * Runs the phone search screen: it builds the bar, keyword field, category strip, result list,
 * loading view and failure view, then sends keyword searches for the selected category tab.
 * Submitting the keyword, or switching tabs after a search, sends a first-page request that
 * replaces that tab's results. Dragging past the list's bottom raises the tab's page and sends a
 * request whose results are appended. Each request stays in m_requests with its tab id and append
 * flag until its delegate callback removes it, so a reply always lands in the tab that asked, even
 * if the user switched tabs meanwhile.
 */
#include "content/phone/QBSearchViewController.h"

#include "content/phone/ContentItemFields.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "data/QBParser.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomAlertView.h"

#include <charconv>

namespace {

// True on system version 7 and later, where the status bar overlaps the screen; several frames
// below shift by 20 points on older versions.
bool searchFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double searchScreenWidth() { return pf::Environment::current().device().screenWidth; }
double searchScreenHeight() { return pf::Environment::current().device().screenHeight; }

// The integer the parser is told the tab is: the id text's leading number, else 0.
int searchCategoryNumber(const std::string& id) {
    int value = 0;
    // Parses the leading digits only: "12" and "12abc" both give 12. Text with no leading number,
    // or a number too large for int, gives 0 because from_chars reports an error.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

// Map key for a tab's state; category id "5" becomes "cid:5".
std::string tabKey(const std::string& categoryID) { return "cid:" + categoryID; }

} // namespace

QBSearchViewController::~QBSearchViewController() {
    // Cancels every request still waiting, so none reports back to a controller that is being
    // destroyed.
    for (const auto& r : m_requests) r.request->cancel();
}

std::shared_ptr<QBSearchViewController> QBSearchViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBSearchViewController>(nibName);
}

void QBSearchViewController::viewDidLoad() {
    const double w = searchScreenWidth();
    const double h = searchScreenHeight();
    auto self = sharedSelf<QBSearchViewController>();
    // Targets capture this weak pointer, so the controls owned by the controller's views don't
    // keep the controller alive.
    std::weak_ptr<QBSearchViewController> weak = self;
    auto root = view();
    root->setFrame({0, 0, w, h});

    // What the layout file holds: the view behind, the bar, the keyword and hint fields and
    // the cancel button.
    m_bottomView = pf::View::create({0, searchFromSeven() ? 0.0 : -20.0, w, searchFromSeven() ? h : h + 20});
    m_bottomView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    root->addSubview(m_bottomView);
    m_topBarBackgroundImageView = pf::ImageView::create({0, 0, w, 100});
    m_topBarBackgroundImageView->setImage(pf::Image::named(kBarPicture));
    root->addSubview(m_topBarBackgroundImageView);
    // The hint field sits in exactly the same frame as the keyword field. It takes no touches and
    // is added first, so the keyword field lies on top and the hint shows through until text is
    // typed.
    m_placeholderTextField = pf::TextField::create({15, 27, w - 80, 30});
    m_placeholderTextField->setText(kHintText);
    m_placeholderTextField->setTextColor(pf::Color::lightGray());
    m_placeholderTextField->setUserInteractionEnabled(false);
    root->addSubview(m_placeholderTextField);
    m_searchContentInputTextField = pf::TextField::create({15, 27, w - 80, 30});
    m_searchContentInputTextField->setName("searchField");
    m_searchContentInputTextField->setTextColor(pf::Color::whiteColor());
    m_searchContentInputTextField->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self));
    // Every edit re-evaluates whether the hint field should be hidden, through
    // searchTextViewTextDidChanged.
    m_searchContentInputTextField->addTarget(
        weak,
        [weak](pf::Control& sender) {
            auto me = weak.lock();
            auto* field = dynamic_cast<pf::TextField*>(&sender);
            if (me && field) me->searchTextViewTextDidChanged(*field);
        },
        pf::ControlEvent::EditingChanged);
    root->addSubview(m_searchContentInputTextField);
    auto cancel = pf::Button::create(pf::ButtonType::Custom, {w - 60, 27, 50, 30});
    cancel->setTitle("取消");
    cancel->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->cancelButtonClick();
        },
        pf::ControlEvent::TouchUpInside);
    root->addSubview(cancel);

    m_placeholderTextField->setHidden(false);
    // The strip titles and the per-tab map are built from m_categorysArray, so setCategorysArray
    // must be called before the view loads; a later change adds no tabs.
    loadSubViews();
    setupCateAndListArrayInfo();
}

void QBSearchViewController::loadSubViews() {
    const double w = searchScreenWidth();
    const double h = searchScreenHeight();
    auto self = sharedSelf<QBSearchViewController>();
    std::vector<std::string> titles;
    for (const auto& c : m_categorysArray) titles.push_back(c.categoryName);
    // The strip width scales with the screen: 310 on a 320-wide screen. It sits 20 lower on
    // version 7 and later, below the status bar.
    m_buttonsView = SingleButtonsView::initWithFrame({5, searchFromSeven() ? 72.0 : 52.0, 310 * w / 320, 25}, titles, 0);
    m_buttonsView->setDelegate(std::static_pointer_cast<SingleButtonsViewDelegate>(self));
    view()->addSubview(m_buttonsView);

    m_loadingView = QBLoadingView::initWithTitleText(kSearchingText);
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);

    const pf::Rect bar = m_topBarBackgroundImageView->frame();
    // The list starts under the 100-high bar image, 20 higher before version 7. Example: on
    // version 7 with h = 568, the frame is y = 100 with height 468.
    const double top = bar.y() + bar.height() - (searchFromSeven() ? 0 : 20);
    m_searchResultTableView = pf::TableView::create({0, top, w, h - bar.height()}, pf::TableViewStyle::Plain);
    m_searchResultTableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_searchResultTableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_searchResultTableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_searchResultTableView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_searchResultTableView->setHidden(true);
    view()->addSubview(m_searchResultTableView);

    const pf::Rect list = m_searchResultTableView->frame();
    // Covers the list's full size at the view's origin and takes the list's background colour, so
    // when shown it replaces the empty list.
    m_requestFailedView = QBRequesFailedView::initWithFrame({0, 0, list.width(), list.height()});
    m_requestFailedView->setBackgroundColor(m_searchResultTableView->backgroundColor());
    m_requestFailedView->setHidden(true);
    view()->addSubview(m_requestFailedView);
}

void QBSearchViewController::setupCateAndListArrayInfo() {
    // Each category gets an empty state at page 1. A tab whose id is missing here has no state,
    // and the code that looks it up treats it as having no rows and ignores its replies.
    for (const auto& c : m_categorysArray) m_categoryAndListArrayInfoDict[tabKey(c.categoryID)] = TabState{};
}

void QBSearchViewController::viewWillAppear(bool) {
    if (searchFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_search_in");
}

void QBSearchViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView("lumo_iphone_search_out"); }

// MARK: Actions

void QBSearchViewController::searchTextViewTextDidChanged(pf::TextField& textField) {
    // The hint is visible only while the field is empty.
    m_placeholderTextField->setHidden(!textField.text().empty());
    // Clearing the keyword field resets m_hasContent, so a tab switch then only reloads the list
    // and sends no search.
    if (&textField != m_placeholderTextField.get() && textField.text().empty()) m_hasContent = false;
}

void QBSearchViewController::cancelButtonClick() {
    m_searchContentInputTextField->resignFirstResponder();
    dismissViewControllerAnimated(true);
}

bool QBSearchViewController::textFieldShouldReturn(pf::TextField& textField) {
    textField.resignFirstResponder();
    // Stores the keyword first, so later tab switches and load-more requests reuse this keyword,
    // and marks that a search exists.
    showLoadingView();
    m_keyWord = textField.text();
    sendSearch(m_keyWord, selectedCategoryID(), 1, false);
    m_hasContent = true;
    return true;
}

void QBSearchViewController::singleButtonViewDidClickAtIndex(int index, const std::string&) {
    m_currentSelectIndex = index;
    // After a search, switching tabs searches the same keyword in the new tab from page 1. Before
    // any search it only reloads, which shows the tab's stored rows or none.
    if (m_hasContent) {
        showLoadingView();
        sendSearch(m_keyWord, selectedCategoryID(), 1, false);
    } else {
        m_searchResultTableView->reloadData();
    }
}

void QBSearchViewController::loadMoreSearchResultWithCategoryID(const std::string& categoryID) {
    showLoadingView();
    const TabState* state = tab(categoryID);
    // The page was already raised by scrollViewDidEndDragging; a tab with no state asks for page
    // 1.
    sendSearch(m_keyWord, categoryID, state ? state->page : 1, true);
}

void QBSearchViewController::cellButtonClick(pf::Button& sender) {
    const TabState* state = tab(selectedCategoryID());
    if (!state) return;
    auto nav = navigationController();
    // A copy: pushing may run code that changes the list.
    const QBContentList items = state->dataSourceArray;
    for (const auto& item : items) {
        if (ContentItemFields::itemID(item) != sender.tag() || !nav) continue;
        nav->pushViewController(QBNewsDetailViewController::initWithNibName("QBNewsDetailViewController_iPhone", item),
                                true);
    }
}

// MARK: Requests

void QBSearchViewController::sendSearch(const std::string& keyword, const std::string& categoryID, int page,
                                        bool nextPage) {
    // Every request asks for kPageSize results for one page of one category, and the keyword is
    // sent as the title filter.
    const std::string url = QBServer::url(QBServer::contentURL("api"), {{"method", "searchcontentsbykeyword"},
                                                                        {"pagesize", kPageSize},
                                                                        {"pageno", page},
                                                                        {"contentstitle", keyword},
                                                                        {"categoryid", categoryID}});
    auto request = pf::HttpRequest::requestWithURL(url);
    // The request is tagged with the numeric form of the category id, for example 0 for
    // non-numeric ids.
    request->setTag(searchCategoryNumber(categoryID));
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBSearchViewController>()));
    // Registers the request before it starts, so takeOutstanding can find it when the reply comes
    // back.
    m_requests.push_back({request, categoryID, nextPage});
    request->startAsynchronous();
}

QBSearchViewController::Outstanding QBSearchViewController::takeOutstanding(pf::HttpRequest& request) {
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        if (it->request.get() != &request) continue;
        // Removes and returns the matching entry. When no entry matches, such as after a cancel,
        // it returns an entry with a null request, and both callbacks then do nothing.
        Outstanding found = *it;
        m_requests.erase(it);
        return found;
    }
    return {};
}

void QBSearchViewController::requestFinished(pf::HttpRequest& request) {
    const Outstanding what = takeOutstanding(request);
    if (!what.request) return;
    hideLoadingView();
    // Only a first-page reply hides the failure view; an appending reply leaves it as it is.
    if (!what.nextPage) hideRequestFailedView();
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    TabState* state = tab(what.categoryID);
    if (!QBServer::isSuccess(reply) || !state) {
        toast(kServerErrorText);
        if (what.nextPage) {
            // A failed append gives back the page it asked for, never going below 1, and unblocks
            // the next load-more.
            if (state && state->page > 1) state->page -= 1;
            m_isLoading = false;
        }
        return;
    }
    const QBContentList models =
        QBParser::parseSearchResultWithContent(reply, static_cast<int>(searchCategoryNumber(what.categoryID)));
    if (what.nextPage) {
        // An empty append keeps the existing rows and only tells the user there are no more
        // results.
        if (models.empty()) toast(kNoMoreText);
        else state->dataSourceArray.insert(state->dataSourceArray.end(), models.begin(), models.end());
        m_isLoading = false;
    } else {
        // A first-page reply replaces the tab's rows and resets its page to 1, whatever the page
        // was before. The list is hidden when nothing was found.
        state->dataSourceArray = models;
        state->page = 1;
        m_searchResultTableView->setHidden(models.empty());
        if (models.empty()) toast(kNothingFoundText);
    }
    m_searchResultTableView->reloadData();
}

void QBSearchViewController::requestFailed(pf::HttpRequest& request) {
    const Outstanding what = takeOutstanding(request);
    if (!what.request) return;
    TabState* state = tab(what.categoryID);
    // The failure view appears only when the tab has nothing to show. A tab with earlier rows
    // keeps them and only gets the toast.
    if (state && state->dataSourceArray.empty()) {
        m_searchResultTableView->setHidden(true);
        std::weak_ptr<QBSearchViewController> weak = sharedSelf<QBSearchViewController>();
        // The refresh button repeats a first-page search with the keyword and tab captured at this
        // moment, even if the keyword changes later.
        const std::string keyword = m_keyWord;
        const std::string categoryID = what.categoryID;
        m_requestFailedView->setRefreshButtonBlock([weak, keyword, categoryID] {
            if (auto me = weak.lock()) me->sendSearch(keyword, categoryID, 1, false);
        });
        showRequestFailedView();
    }
    // The page asked for was not received: the next drag asks for it again.
    if (what.nextPage && state && state->page > 1) state->page -= 1;
    hideLoadingView();
    toast(kNetworkErrorText);
    // Only appending requests set m_isLoading, so only they clear it.
    if (what.nextPage) m_isLoading = false;
}

// MARK: The list

int QBSearchViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    const TabState* state = tab(selectedCategoryID());
    // Rows always come from the selected tab; a missing tab gives zero rows.
    return state ? static_cast<int>(state->dataSourceArray.size()) : 0;
}

std::shared_ptr<pf::TableViewCell> QBSearchViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                         const pf::IndexPath& indexPath) {
    const TabState* state = tab(selectedCategoryID());
    const auto row = static_cast<size_t>(indexPath.row);
    // An out-of-range row or a missing tab gets a plain empty cell instead of a headline row.
    if (!state || row >= state->dataSourceArray.size()) return pf::TableViewCell::create();
    // Rows are refilled every time, so a row reused for another result shows that result.
    auto cell = std::dynamic_pointer_cast<QBHeadline4iPhoneCell>(
        tableView.dequeueReusableCellWithIdentifier(QBHeadline4iPhoneCell::kReuseIdentifier));
    // The button target is added only when a cell is created, so a reused cell never gathers a
    // second target.
    if (!cell) {
        cell = QBHeadline4iPhoneCell::create(searchScreenWidth(), false);
        std::weak_ptr<QBSearchViewController> weak = sharedSelf<QBSearchViewController>();
        cell->frontButton()->addTarget(
            weak,
            [weak](pf::Control& sender) {
                auto me = weak.lock();
                auto* button = dynamic_cast<pf::Button*>(&sender);
                if (me && button) me->cellButtonClick(*button);
            },
            pf::ControlEvent::TouchUpInside);
    }
    cell->fillWithItem(state->dataSourceArray[row], false);
    return cell;
}

void QBSearchViewController::scrollViewWillBeginDragging(pf::ScrollView&) {
    m_searchContentInputTextField->resignFirstResponder();
}

void QBSearchViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    // Blocks a second load-more while one is running.
    if (m_isLoading) return;
    const double contentHeight = scrollView.contentSize().height;
    const double frameHeight = scrollView.frame().height();
    // Loads more only when the list is taller than its frame and was dragged to or past the
    // bottom. Example: content 900 high in a 500-high frame needs an offset of at least 400.
    if (scrollView.contentOffset().y < contentHeight - frameHeight || contentHeight <= frameHeight) return;
    const std::string id = selectedCategoryID();
    TabState* state = tab(id);
    if (!state) return;
    m_isLoading = true;
    // The page is raised before the request. If the request fails, both callbacks lower it again.
    state->page += 1;
    loadMoreSearchResultWithCategoryID(id);
}

void QBSearchViewController::touchesBegan(const pf::TouchSet&, const pf::Event*) { view()->endEditing(true); }

void QBSearchViewController::showLoadingView() {
    m_loadingView->setHidden(false);
    // Brought to the front each time, so it is drawn over the list and the failure view.
    view()->bringSubviewToFront(m_loadingView.get());
}

void QBSearchViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBSearchViewController::showRequestFailedView() {
    m_requestFailedView->setHidden(false);
    view()->bringSubviewToFront(m_requestFailedView.get());
}

void QBSearchViewController::hideRequestFailedView() {
    m_requestFailedView->setHidden(true);
    // Also sent to the back, so the hidden view stays behind the list and strip in drawing order.
    view()->sendSubviewToBack(m_requestFailedView.get());
}

// MARK: Helpers

std::string QBSearchViewController::selectedCategoryID() const {
    // Any index outside the category list, for example when there are no categories, gives id "0".
    if (m_currentSelectIndex < 0 || static_cast<size_t>(m_currentSelectIndex) >= m_categorysArray.size()) return "0";
    return m_categorysArray[static_cast<size_t>(m_currentSelectIndex)].categoryID;
}

// The non-const lookup used internally to change a tab; tabState below gives callers read-only
// access.
QBSearchViewController::TabState* QBSearchViewController::tab(const std::string& categoryID) {
    auto found = m_categoryAndListArrayInfoDict.find(tabKey(categoryID));
    return found == m_categoryAndListArrayInfoDict.end() ? nullptr : &found->second;
}

const QBSearchViewController::TabState* QBSearchViewController::tabState(const std::string& categoryID) const {
    auto found = m_categoryAndListArrayInfoDict.find(tabKey(categoryID));
    return found == m_categoryAndListArrayInfoDict.end() ? nullptr : &found->second;
}

void QBSearchViewController::toast(const std::string& text) {
    // Each message is a new 60-high alert spanning the view's width, centred vertically on the
    // screen, and added on top of the view.
    auto alert =
        CustomAlertView::initWithFrame({0, (searchScreenHeight() - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}
