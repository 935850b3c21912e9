/*
 * Builds the tablet live tab and draws its guide rows. loadView makes a white root the size of the
 * screen and a 4:3 player; viewDidLoad then adds the side bar, the top bar, two half-width panes
 * with their titles, the guide table centred in the left pane and the programme web view centred
 * in the right one, before the shared steps of LiveTabScreen. Scroll and refresh events from
 * either pane are routed by tag: kProgramTag picks the programme pane, and any other tag picks the
 * guide pane. Each row is rebuilt from LiveGuide::rows() and coloured by its status.
 */
#include "media/QBLiveViewController_iPad.h"

#include "data/QBUtil.h"
#include "media/LiveGuide.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBiPadTopBar.h"
#include "widgets/QBAlertView.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Analytics page names: the first is begun in viewWillAppear, the second is ended in
// viewWillDisappear.
constexpr const char* kLivePadPageIn = "lumo_ipad_live_in";
constexpr const char* kLivePadPageOut = "lumo_ipad_live_out";
constexpr double kLivePadScreenHeight = 768;
constexpr double kLivePadContentWidth = 400;
constexpr double kLivePadTitleHeight = 58;
constexpr double kLivePadTableHeight = 640;
constexpr double kLivePadRowHeight = 70;
// Row of CustomIPadTabView to highlight for this tab.
constexpr int kLivePadSideBarRow = 2;

// Before system 7 the panes sit 20 points lower, and the image subviews of the web view's scroll
// view are hidden.
bool livePadFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

struct LivePadRowColours {
    pf::Color background;
    pf::Color time;
    pf::Color name;
};

// The on-air row gets red time and name on a darker grey, a coming row gets black text, and any
// other status gets grey text; the last two share the lighter background.
LivePadRowColours livePadRowColours(int status) {
    switch (status) {
    case LiveGuide::kOnAir: {
        const pf::Color red = QBUtil::colorWithRed(239, 61, 35);
        return {QBUtil::colorWithRed(235, 235, 238), red, red};
    }
    case LiveGuide::kComing: return {QBUtil::colorWithRed(244, 245, 248), pf::Color::black(), pf::Color::black()};
    default:
        return {QBUtil::colorWithRed(244, 245, 248), QBUtil::colorWithRed(153, 153, 153),
                QBUtil::colorWithRed(153, 142, 142)};
    }
}

// A plain filled view, used for divider lines and for the orange title markers.
std::shared_ptr<pf::View> livePadLine(const pf::Rect& frame, const pf::Color& colour) {
    auto line = pf::View::create(frame);
    line->setBackgroundColor(colour);
    return line;
}

} // namespace

// Observers are removed only if a player was made. loadView always makes one, and loadSubviews
// adds the observers after it.
QBLiveViewController_iPad::~QBLiveViewController_iPad() {
    if (m_player) removeNotification();
}

std::shared_ptr<QBLiveViewController_iPad> QBLiveViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLiveViewController_iPad>(nibName);
}

// The layout file: the movie area above the guide with its play button and indicator.
void QBLiveViewController_iPad::loadView() {
    auto root = pf::View::create({0, 0, 1024, kLivePadScreenHeight});
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);
    // 400 wide by 300 high, which is the guide's content width at 4:3.
    makePlayer({kLivePadContentWidth, kLivePadContentWidth * 3 / 4});
}

// MARK: Building

void QBLiveViewController_iPad::viewDidLoad() { loadSubviews(); }

void QBLiveViewController_iPad::loadSubviews() {
    auto self = sharedSelf<QBLiveViewController_iPad>();
    auto root = view();
    // The indicator starts hidden; the player's own code shows it.
    m_player->indicatorView()->setHidden(true);
    root->addSubview(CustomIPadTabView::initWithHighlightIndex(kLivePadSideBarRow));
    auto topBar = QBiPadTopBar::create();
    root->addSubview(topBar);

    const pf::Rect bar = topBar->frame();
    // Each pane is half the bar's width, and m centres the 400-wide content in it. For example, a
    // bar 900 wide gives panes 450 wide and a margin of 25.
    const double paneWidth = bar.width() / 2;
    const double paneY = bar.y() + bar.height() + (livePadFromSeven() ? 0 : 20);
    const double m = (paneWidth - kLivePadContentWidth) / 2;
    auto left = pf::View::create({bar.x(), paneY, paneWidth, kLivePadScreenHeight});
    left->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    root->addSubview(left);
    auto right = pf::View::create({bar.x() + paneWidth, paneY, paneWidth, kLivePadScreenHeight});
    right->setBackgroundColor(pf::Color::whiteColor());
    root->addSubview(right);
    addPaneTitle(left->frame().x(), paneY, m, kLiveTitle);
    addPaneTitle(right->frame().x(), paneY, m, kProgramTitle);

    // Sits in the left pane at margin m, under the 58-point title, 400 by 640.
    m_guideTable =
        pf::TableView::create({bar.x() + m, paneY + kLivePadTitleHeight, kLivePadContentWidth, kLivePadTableHeight},
                              pf::TableViewStyle::Plain);
    m_guideTable->setName("liveTableView");
    m_guideTable->setBackgroundColor(pf::Color::clear());
    m_guideTable->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_guideTable->setShowsVerticalScrollIndicator(false);
    m_guideTable->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_guideTable->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    root->addSubview(m_guideTable);

    const pf::Rect table = m_guideTable->frame();
    // Starts at bar.x + 3m + 400, which is the right pane's x plus m, so the page lines up with
    // the guide at the same size.
    m_jiemuWebView =
        pf::WebView::create({table.x() + kLivePadContentWidth + 2 * m, table.y(), table.width(), table.height()});
    m_jiemuWebView->setName("jiemuWebView");
    // The web view and its inner scroll view both carry kProgramTag, so headerOf and the tagged
    // refresh call pick the programme pane; the table sets no tag here.
    m_jiemuWebView->setTag(kProgramTag);
    m_jiemuWebView->setBackgroundColor(pf::Color::clear());
    m_jiemuWebView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    auto webScroll = m_jiemuWebView->scrollView();
    webScroll->setTag(kProgramTag);
    webScroll->setShowsVerticalScrollIndicator(false);
    // Scrolling of the web page reaches this screen, so pull-to-refresh works on the right pane
    // too.
    webScroll->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    if (!livePadFromSeven()) {
        for (const auto& sub : webScroll->subviews()) {
            if (std::dynamic_pointer_cast<pf::ImageView>(sub)) sub->setHidden(true);
        }
    }
    root->addSubview(m_jiemuWebView);

    // The shared steps run last, once both scroll views exist: refresh headers, then the first
    // load of guide and page, then the observers.
    addRefreshHeaders();
    startLoading();
    addNotification();
}

std::shared_ptr<NIVRefreshTableHeaderView> QBLiveViewController_iPad::makeRefreshHeader(const pf::Rect& frame) {
    // The header is built from the frame alone, with both other arguments null.
    return NIVRefreshTableHeaderView::initWithFrame(frame, nullptr, nullptr);
}

void QBLiveViewController_iPad::addPaneTitle(double paneX, double paneY, double margin, const char* title) {
    // A 3 by 22 orange bar, 18 points down, at the pane's margin; the label starts 10 points after
    // the bar's right edge and fills the 58-point title height.
    auto marker = livePadLine({paneX + margin, paneY + 18, 3, 22}, QBUtil::colorWithRed(254, 109, 52));
    view()->addSubview(marker);
    auto label = pf::Label::create({marker->frame().x() + 3 + 10, paneY, 200, kLivePadTitleHeight});
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(pf::Font::boldSystemFont(23));
    label->setTextColor(QBUtil::colorWithRed(77, 77, 77));
    label->setText(title);
    view()->addSubview(label);
}

void QBLiveViewController_iPad::viewWillAppear(bool) { pf::Analytics::shared().beginLogPageView(kLivePadPageIn); }

void QBLiveViewController_iPad::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kLivePadPageOut); }

// MARK: Rows

std::shared_ptr<pf::TableViewCell>
QBLiveViewController_iPad::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    }
    // A reused row keeps nothing of the entry it showed before.
    auto content = cell->contentView();
    // The subview list is copied first, because removing views changes the list being walked.
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(content->subviews())) sub->removeFromSuperview();

    // Rows are fetched again for every cell, so redraws after a refresh or a timer tick show the
    // current guide and status.
    const pf::Value rows = LiveGuide::rows();
    const auto row = static_cast<size_t>(indexPath.row);
    const std::string time = pf::textAt(pf::element(rows, row), "time");
    const LivePadRowColours colours = livePadRowColours(LiveGuide::rowStatus(rows, row));

    // At y 29, the 12-point icon is centred in the 70-point row, since (70 - 12) / 2 = 29.
    auto clock = pf::ImageView::create({12, 29, 12, 12});
    clock->setImage(pf::Image::named(kClockPicture));
    content->addSubview(clock);

    auto timeLabel = pf::Label::create({32, 29, 40, 12});
    timeLabel->setBackgroundColor(pf::Color::clear());
    timeLabel->setFont(pf::Font::systemFont(15));
    // Shows the text from character 11 onward. A 16-character time shows its last 5 characters; a
    // text of 11 characters or fewer shows nothing.
    timeLabel->setText(time.size() > 11 ? time.substr(11) : std::string());
    timeLabel->setTextColor(colours.time);
    content->addSubview(timeLabel);

    auto nameLabel = pf::Label::create({80, 0, 300, kLivePadRowHeight});
    nameLabel->setBackgroundColor(pf::Color::clear());
    nameLabel->setFont(pf::Font::systemFont(14));
    // Up to 10 lines fit a long name into the full row height.
    nameLabel->setNumberOfLines(10);
    nameLabel->setText(pf::textAt(pf::element(rows, row), "name"));
    nameLabel->setTextColor(colours.name);
    content->addSubview(nameLabel);

    // On one-pixel-per-point screens the lines are 1 point wide; otherwise they are 0.5 point. The
    // bottom line starts at 69 or 69.5, so either way it ends at the row's 70-point edge.
    const bool single = LiveGuide::onePixelPerPoint();
    const double thin = single ? 1 : 0.5;
    // A short vertical divider at x 75, between the time and the name.
    content->addSubview(livePadLine({75, 29, thin, 12}, QBUtil::colorWithRed(203, 204, 217)));
    content->addSubview(
        livePadLine({0, single ? 69 : 69.5, tableView.frame().width(), thin}, QBUtil::colorWithRed(225, 225, 225)));

    // Both the cell and its content view are painted, so no other colour shows around the content.
    cell->setBackgroundColor(colours.background);
    content->setBackgroundColor(colours.background);
    return cell;
}

double QBLiveViewController_iPad::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return kLivePadRowHeight;
}

// MARK: Pull to refresh, per pane

NIVRefreshTableHeaderView& QBLiveViewController_iPad::headerOf(const pf::ScrollView& scrollView) const {
    // kProgramTag picks the programme header; every other tag falls to the guide header.
    return *m_refreshHeaders[scrollView.tag() == kProgramTag ? kProgramPane : kGuidePane];
}

void QBLiveViewController_iPad::scrollViewDidScroll(pf::ScrollView& scrollView) {
    headerOf(scrollView).nivRefreshScrollViewDidScroll(scrollView);
}

void QBLiveViewController_iPad::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    headerOf(scrollView).nivRefreshScrollViewDidEndDragging(scrollView);
}

// Refreshes come in only through the tagged form below, which knows the pane.
void QBLiveViewController_iPad::nivRefreshTableDidTriggerRefresh(int) {}

void QBLiveViewController_iPad::nivRefreshTableDidTriggerRefreshTag(int, int tag) {
    refreshPane(tag == kProgramTag ? kProgramPane : kGuidePane);
}

bool QBLiveViewController_iPad::nivRefreshTableDataSourceIsLoading(pf::View& view) {
    // Only the programme header itself reports the programme pane's loading flag; any other view
    // reports the guide's flag.
    return &view == m_refreshHeaders[kProgramPane].get() ? m_loading[kProgramPane] : m_loading[kGuidePane];
}

// MARK: Player

void QBLiveViewController_iPad::showCellularAlert(std::function<void()> play) {
    auto alert = QBAlertView::initWithText(kCellularText, kConfirmTitle, kCancelTitle);
    // The left button starts playback. Nothing is attached to the other button.
    alert->setLeftBlock(std::move(play));
    alert->show();
}
