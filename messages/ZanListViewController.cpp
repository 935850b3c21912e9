/*
 * Shows the paged list of unread likes. viewDidLoad builds the table and banner through buildList
 * and asks for the first page. Each reply passes through answered, which fills m_dataList with
 * parsed ZanInfo and m_dataArray with the raw entries, replacing them on a first page and
 * appending them otherwise. The table has one section per like with one row each. cellForRow lays
 * a clear button over each card's avatar, and its tag carries the liker's id to
 * headImageButtonClick. Failed or empty replies end the page and show a toast.
 */
#include "messages/ZanListViewController.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "data/QBServer.h"
#include "messages/ZanTableViewCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <cstdint>

ZanListViewController::ZanListViewController(Token token)
    : MessageBarScreen(token, "喜欢", false), MessageListPaging(false) {
    // The tablet width is fixed, and on the phone the list spans the screen. This width sizes the
    // pane, every card and the toasts.
    m_viewWidth = pf::isPad() ? 500 : pf::Environment::current().device().screenWidth;
}

ZanListViewController::~ZanListViewController() = default;

std::shared_ptr<ZanListViewController> ZanListViewController::create() {
    return std::make_shared<ZanListViewController>(Token{});
}

std::shared_ptr<ZanListViewController> ZanListViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<ZanListViewController>(nibName);
}

void ZanListViewController::viewDidLoad() {
    MessageBarScreen::viewDidLoad();
    m_dataList.clear();
    loadsubView();
    requestZanData();
}

void ZanListViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void ZanListViewController::loadsubView() {
    buildList(*view(),
              {.frame = MessagePagedList::paneUnderBar(*bar(), m_viewWidth, "所有喜欢"),
               .tableName = "zanTable",
               .bannerName = "unlikeView",
               .bannerText = "您还未受到任何喜欢",
               .rowHeight = ZanTableViewCell::kHeight},
              sharedSelf<ZanListViewController>());
}

// MARK: Requests

void ZanListViewController::requestZanData() {
    // Sends kPageSize entries per page. A reply goes to answered and a failed request to failed.
    m_list.request("GetUnReadBePraiseTopic", kPageSize, sharedSelf<ZanListViewController>(),
                   &ZanListViewController::answered, &ZanListViewController::failed);
}

void ZanListViewController::answered(const pf::Value& reply) {
    // pageEnded comes before any check, so every reply, accepted or not, ends the page in
    // progress.
    pageEnded();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(0, ReplyTexts::kNetworkUnreachable);
        return;
    }
    const pf::Value& list = pf::member(reply, "unreadlist");
    // A missing or non-array unreadlist counts as zero entries.
    const size_t n = pf::isArray(list) ? pf::count(list) : 0;
    if (n == 0) {
        // An empty first page shows the banner over whatever cards there were.
        if (!m_list.ismoredata()) m_list.banner()->setHidden(false);
        toast(1, "没有更多数据了");
        return;
    }
    m_list.banner()->setHidden(true);
    // When ismoredata is false, the reply replaces the list. When it is true, the entries are
    // appended to what is shown.
    if (!m_list.ismoredata()) {
        m_dataArray.clear();
        m_dataList.clear();
    }
    // before and the new size bound the rows that showRows reveals. For example, 10 rows shown
    // plus a page of 10 gives rows 10 to 20.
    const size_t before = m_dataList.size();
    for (size_t i = 0; i < n; ++i) {
        const pf::Value& entry = pf::element(list, i);
        // Both vectors grow together, so index i means the same like in each.
        m_dataArray.push_back(entry);
        m_dataList.push_back(ZanInfo::infoWithDict(entry));
    }
    m_list.showRows(before, m_dataList.size());
}

void ZanListViewController::failed() {
    pageEnded();
    toast(0, ReplyTexts::kNetworkUnreachable);
}

void ZanListViewController::toast(int type, const std::string& text) {
    MessagePagedList::toast(*view(), type, text, m_viewWidth, 55);
}

// MARK: Liker's page

void ZanListViewController::headImageButtonClick(pf::Button& sender) {
    auto page = QBOtherPersonalCenterViewController::create();
    nlohmann::json dic = nlohmann::json::object();
    // The tag was set from praiseuserid in cellForRow, so the liker's id arrives here as an int.
    dic["userid"] = sender.tag();
    dic["currentuserid"] = "0";
    dic["pkey"] = "";
    page->setDic(std::move(dic));
    // Without a navigation controller the page is built but never shown.
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// MARK: Table

int ZanListViewController::numberOfSectionsInTableView(pf::TableView&) { return static_cast<int>(m_dataList.size()); }

// Each like is its own section, so indexPath.section indexes m_dataList.
int ZanListViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) { return 1; }

std::shared_ptr<pf::TableViewCell>
ZanListViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ZanTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZanTableViewCell::kIdentifier));
    // A card is built at the list's width only when none can be reused.
    if (!cell) cell = ZanTableViewCell::loadFromLayout(m_viewWidth);
    // An out-of-range section gets the card back unfilled instead of reading past m_dataList.
    if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= m_dataList.size()) return cell;
    const ZanInfo& info = m_dataList[static_cast<size_t>(indexPath.section)];
    cell->setInfo(info);
    // A reused card keeps its button: the tag follows the liker now shown.
    std::shared_ptr<pf::Button> button;
    // The search goes by name so that a reused card's button is found rather than stacked again.
    // The card's own showheadiamgeButton uses another name, so it never matches here.
    for (const auto& sub : cell->contentView()->subviews()) {
        if (sub->name() == "headImageButton") button = std::dynamic_pointer_cast<pf::Button>(sub);
    }
    if (!button) {
        // The button covers the avatar frame exactly and is clear, so the avatar shows through.
        button = pf::Button::create(pf::ButtonType::Custom, cell->faceImageView()->frame());
        button->setName("headImageButton");
        button->setBackgroundColor(pf::Color::clear());
        button->addTarget(sharedSelf<ZanListViewController>(), &ZanListViewController::headImageButtonClick,
                          pf::ControlEvent::TouchUpInside);
        cell->contentView()->addSubview(button);
    }
    // praiseuserid text goes through pf::integer and is narrowed to int32_t for the tag. For
    // example, "1234" gives tag 1234.
    button->setTag(static_cast<int32_t>(pf::integer(pf::Value(info.praiseuserid))));
    return cell;
}

// MARK: Paging

void ZanListViewController::nivRefreshTableDidTriggerRefresh(int direction) {
    m_list.banner()->setHidden(true);
    // Any reload the base starts comes back through requestPage, which the header forwards to
    // requestZanData.
    MessageListPaging::nivRefreshTableDidTriggerRefresh(direction);
}
