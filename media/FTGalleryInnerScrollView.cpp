/*
 * Builds one day page: a clear scroll view holding a background picture, a date title, on the
 * tablet a weekday label, and a table of the stage's shows. The page is its own scroll delegate
 * and the table's data source and delegate, so each table callback reads m_qbstage through
 * rowCount. Row text heights are measured once into m_measured, and rowHeight and makeCell add the
 * same offsets to them, so a cell's subviews fill exactly the height the table gave the row. Row
 * taps open web addresses, and touches go to the event delegate.
 */
#include "media/FTGalleryInnerScrollView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetric.h"
#include "widgets/BookShopController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr const char* kStageBackgroundPicture = "stagecontentbg.png";
constexpr const char* kStageBackgroundIpadPicture = "stagecontentbg_ipad.png";
constexpr const char* kLinkPicture = "theater_link.png";
constexpr const char* kAddressPicture = "theater_address.png";
constexpr const char* kTimePicture = "theater_time.png";

// The page lays out against the screen: its own width and height on the phone, the landscape
// tablet's 1024 by 768.
double pageScreenWidth() { return pf::isPad() ? 1024.0 : pf::Screen::mainScreen().bounds().width(); }
double pageScreenHeight() { return pf::isPad() ? 768.0 : pf::Screen::mainScreen().bounds().height(); }
// The width the page's texts and list scale by. A tablet page is a third of the gallery, about
// a phone screen wide: scaled by the whole tablet its texts would run far past its edge.
double pageColumnsWidth() { return pf::isPad() ? 320.0 : pageScreenWidth(); }

// Height of the text in the system font at that size, wrapped to the given width with no height
// limit, so a long title grows by whole lines instead of being cut.
double wrappedHeight(const std::string& text, double fontSize, double width) {
    return pf::TextMetric::size(text, pf::Font::systemFont(fontSize), {width, std::numeric_limits<double>::max()})
        .height;
}

// A tapped row opens only when its address's scheme is exactly http or https; the tap handler
// ignores every other scheme.
bool opensInBrowser(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    return scheme == "http" || scheme == "https";
}

// Measuring and drawing both use this text, so the place height and the place label agree; city
// "A" with theater "B" gives "A-B".
std::string cityAndTheater(const QBShow& show) { return show.city + "-" + show.theater; }

pf::Color lineBlue() { return pf::Color::rgb(101, 191, 240); }
pf::Color rowGrey() { return pf::Color::white(0.2); }

std::shared_ptr<pf::Label> rowLabel(const pf::Rect& frame, const std::string& text, double fontSize,
                                    const pf::Color& color) {
    auto label = pf::Label::create(frame);
    label->setText(text);
    label->setFont(pf::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setNumberOfLines(255);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::ImageView> rowMark(const char* picture, const pf::Rect& frame) {
    auto mark = pf::ImageView::create(frame);
    mark->setImage(pf::Image::named(picture));
    return mark;
}

std::shared_ptr<pf::View> rowLine(const pf::Rect& frame, const pf::Color& color) {
    auto line = pf::View::create(frame);
    line->setBackgroundColor(color);
    return line;
}

} // namespace

// build runs only once the page is owned by the shared pointer, and it hands weakSelf to the
// scroll view and the table as their delegate and data source.
std::shared_ptr<FTGalleryInnerScrollView> FTGalleryInnerScrollView::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<FTGalleryInnerScrollView>(Token{}, frame);
    page->build();
    return page;
}

void FTGalleryInnerScrollView::build() {
    // Phone geometry scales a 320 by 568 layout by the screen: on a 375 by 667 screen the
    // background is 375 / 320 * 293 ≈ 343.4 wide and 667 / 568 * 533 ≈ 625.9 high.
    const double x = pageScreenWidth();
    const double y = pageScreenHeight();
    const double columns = pageColumnsWidth();
    const bool pad = pf::isPad();
    setUserInteractionEnabled(true);
    setDelegate(weakSelf<FTGalleryInnerScrollView>());
    setMinimumZoomScale(1);
    setMaximumZoomScale(1);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBackgroundColor(pf::Color::clear());
    setClipsToBounds(true);

    // The tablet background takes the page bounds at creation and stretches with the page; the
    // phone background keeps its fixed screen-scaled size.
    if (pad) {
        m_background = pf::ImageView::create(bounds());
        m_background->setImage(pf::Image::named(kStageBackgroundIpadPicture));
        m_background->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    } else {
        m_background = pf::ImageView::create({0, 0, x / 320 * 293, y / 568 * 533});
        m_background->setImage(pf::Image::named(kStageBackgroundPicture));
    }
    m_background->setName("background");
    addSubview(m_background);

    m_titlelabel = pf::Label::create(pad ? pf::Rect{18, 40, columns / 320 * 293, 25}
                                         : pf::Rect{10, y / 568 * 25, x / 320 * 293, 15});
    m_titlelabel->setName("titlelabel");
    m_titlelabel->setFont(pf::Font::systemFont(pad ? 25 : 17));
    m_titlelabel->setTextColor(pad ? pf::Color::black() : pf::Color::rgb(159, 26, 42));
    m_titlelabel->setBackgroundColor(pf::Color::clear());
    addSubview(m_titlelabel);

    // Only the tablet gets this label; the gallery tests showWeekLabel() for null to decide
    // whether to split the date title.
    if (pad) {
        m_showWeekLabel = pf::Label::create({18, 70, 150, 25});
        m_showWeekLabel->setName("showWeekLabel");
        m_showWeekLabel->setFont(pf::Font::systemFont(25));
        m_showWeekLabel->setTextColor(pf::Color::black());
        m_showWeekLabel->setBackgroundColor(pf::Color::clear());
        addSubview(m_showWeekLabel);
    }

    m_uitableView = pf::TableView::create(pad ? pf::Rect{19, 110, columns / 320 * 273, 400}
                                              : pf::Rect{10, y / 568 * 50, x / 320 * 273, y / 568 * 363},
                                          pf::TableViewStyle::Plain);
    m_uitableView->setName("uitableView");
    m_uitableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_uitableView->setShowsVerticalScrollIndicator(false);
    m_uitableView->setBackgroundColor(pf::Color::clear());
    m_uitableView->setDataSource(weakSelf<FTGalleryInnerScrollView>());
    m_uitableView->setDelegate(weakSelf<FTGalleryInnerScrollView>());
    addSubview(m_uitableView);
}

// An unchanged value returns before reloadData, so the gallery can call this on every scroll
// notification and only pages whose listing flips reload.
void FTGalleryInnerScrollView::setListsRows(bool lists) {
    if (lists == m_listsRows) return;
    m_listsRows = lists;
    m_uitableView->reloadData();
}

// With listing off the table sees zero rows. The list size is capped at the int maximum before the
// cast, then showcount is clamped into 0..listed: a showcount of 5 with 3 shows gives 3, and -2
// gives 0.
int FTGalleryInnerScrollView::rowCount() const {
    if (!m_listsRows) return 0;
    const int listed = static_cast<int>(std::min<size_t>(m_qbstage.showlist.size(), std::numeric_limits<int>::max()));
    return std::clamp(m_qbstage.showcount, 0, listed);
}

const FTGalleryInnerScrollView::Measured& FTGalleryInnerScrollView::measured(int row) const {
    // The cache is rebuilt empty whenever its length differs from the row count, as on the first
    // call after listing turns on or after setQbstage cleared it. Callers must pass a row in
    // 0..rowCount() - 1.
    if (m_measured.size() != static_cast<size_t>(rowCount())) m_measured.assign(static_cast<size_t>(rowCount()), {});
    auto& slot = m_measured[static_cast<size_t>(row)];
    if (!slot) {
        const QBShow& show = m_qbstage.showlist[static_cast<size_t>(row)];
        const double x = pageColumnsWidth();
        // The widths match the labels makeCell builds: 270 units for the title, 253 for the
        // address and place; an empty address measures 0.
        slot = Measured{wrappedHeight(show.title, 18, x / 320 * 270),
                        show.url.empty() ? 0 : wrappedHeight(show.url, 15, x / 320 * 253),
                        wrappedHeight(cityAndTheater(show), 15, x / 320 * 253)};
    }
    return *slot;
}

// Rows outside 0..rowCount() - 1 get 0. The sum follows makeCell: 10 above the title and 5 below
// it, 5 after address and place, 30 for the 20-high time label and the 10 below it. Title 22,
// address 18 and place 18 give 22 + 15 + 18 + 5 + 18 + 5 + 30 = 113.
double FTGalleryInnerScrollView::rowHeight(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    const QBShow& show = m_qbstage.showlist[static_cast<size_t>(row)];
    const Measured& m = measured(row);
    float height = static_cast<float>(m.title) + 15.0f;
    if (!show.url.empty()) height += static_cast<float>(m.url) + 5.0f;
    height += static_cast<float>(m.place) + 5.0f;
    height += 30.0f;
    return height;
}

int FTGalleryInnerScrollView::tableViewNumberOfRowsInSection(pf::TableView&, int) { return rowCount(); }

double FTGalleryInnerScrollView::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    return rowHeight(indexPath.row);
}

std::shared_ptr<pf::TableViewCell>
FTGalleryInnerScrollView::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    // One identifier per row number: a page only ever lists its own day, so a reused cell
    // already shows that row's show.
    const std::string identifier = "identify " + std::to_string(indexPath.row);
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier)) return cell;
    return makeCell(indexPath.row, identifier);
}

// An out-of-range row gets an empty clear cell. Otherwise subviews stack top down with y advancing
// by the amounts rowHeight adds, so the bottom rule lands on the row's last point.
std::shared_ptr<pf::TableViewCell> FTGalleryInnerScrollView::makeCell(int row, const std::string& identifier) const {
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, identifier);
    cell->setBackgroundColor(pf::Color::clear());
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    if (row < 0 || row >= rowCount()) return cell;
    const QBShow& show = m_qbstage.showlist[static_cast<size_t>(row)];
    const auto& content = cell->contentView();
    const double x = pageColumnsWidth();
    const double lineWidth = x / 320 * 273;
    // The texts are as wide as the row measured them, so their lines fill exactly its height.
    const double textWidth = x / 320 * 253;

    // Only the first row draws a top rule; each row draws its own bottom rule, so every boundary
    // gets one line.
    if (row == 0) content->addSubview(rowLine({0, 0, lineWidth, 1}, lineBlue()));

    const Measured& m = measured(row);
    const double ht = m.title;
    auto title = rowLabel({0, 10, x / 320 * 270, ht}, show.title, 18, pf::Color::black());
    title->setName("titleLabel");
    content->addSubview(title);
    double y = 10 + ht + 5;

    if (!show.url.empty()) {
        const double hu = m.url;
        content->addSubview(rowMark(kLinkPicture, {2, y + 5, 11, 11}));
        auto url = rowLabel({17, y, textWidth, hu}, show.url, 15, pf::Color::rgb(46, 188, 240));
        url->setName("urlLabel");
        content->addSubview(url);
        y += hu + 5;
    }

    const std::string place = cityAndTheater(show);
    const double hc = m.place;
    content->addSubview(rowMark(kAddressPicture, {2, y + 4, 10, 12}));
    auto address = rowLabel({17, y, textWidth, hc}, place, 15, rowGrey());
    address->setName("addressLabel");
    content->addSubview(address);
    y += hc + 5;

    content->addSubview(rowMark(kTimePicture, {2, y + 4, 12, 12}));
    auto time = rowLabel({17, y, textWidth, 20}, pf::DateFormatter::shared("HH:mm", "zh_CN").format(show.starttime), 15,
                         rowGrey());
    time->setName("timeLabel");
    content->addSubview(time);
    y += 20 + 10;

    // The rule sits at y - 1, inside the row. Rows 2, 5, 8 and every third after them get the blue
    // rule, the rest the grey one.
    auto bottom = rowLine({0, y - 1, lineWidth, 1}, (row + 1) % 3 == 0 ? lineBlue() : pf::Color::rgb(218, 220, 210));
    bottom->setName("bottomLine");
    content->addSubview(bottom);
    return cell;
}

// Out-of-range rows and non-web addresses do nothing. The tablet posts the notification with the
// page as sender and the address as value; the phone presents a new browser from the weakly held
// controller, and does nothing once that controller is gone.
void FTGalleryInnerScrollView::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= rowCount()) return;
    const std::string url = m_qbstage.showlist[static_cast<size_t>(indexPath.row)].url;
    if (!opensInBrowser(url)) return;
    if (pf::isPad()) {
        pf::NotificationCenter::defaultCenter().post({kDidSelectedUrlNotification, this, pf::Value(url), {}});
        return;
    }
    auto presenter = m_controller.lock();
    if (!presenter) return;
    auto browser = BookShopController::create();
    browser->setBaseUrl(url);
    presenter->presentViewController(browser, true);
}

// Only the page itself zooms, and only its first subview, the background added first in build,
// when the event delegate exists and allows it; the gallery's canZoom answers false.
std::shared_ptr<pf::View> FTGalleryInnerScrollView::viewForZoomingInScrollView(pf::ScrollView& scrollView) {
    if (&scrollView != this || subviews().empty()) return nullptr;
    auto events = m_eventDelegate.lock();
    return events && events->canZoom() ? subviews().front() : nullptr;
}

void FTGalleryInnerScrollView::scrollViewWillBeginZooming(pf::ScrollView& scrollView, pf::View*) {
    if (&scrollView == this) reportTouch();
}

void FTGalleryInnerScrollView::reportTouch() {
    if (auto events = m_eventDelegate.lock()) events->didTouched(*this);
}

// Touches stop here: the gallery hears of them, the responder chain does not.
void FTGalleryInnerScrollView::touchesBegan(const pf::TouchSet&, const pf::Event*) { reportTouch(); }

// Both the start and the end of a touch report, so one tap reaches didTouched twice.
void FTGalleryInnerScrollView::touchesEnded(const pf::TouchSet&, const pf::Event*) { reportTouch(); }
