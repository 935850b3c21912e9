#include "media/EasyGalleryViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "widgets/QBNavgationbar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kBarPicture = "nav_headImage";
constexpr const char* kBackPicture = "nav_left_button_white.png";
constexpr const char* kBackgroundPicture = "easyGallery_bg.jpg";
constexpr const char* kHighlightPicture = "CalendarSelectedDatebg";
constexpr const char* kHighlightIpadPicture = "CalendarSelectedDatebgipad";
constexpr const char* kBarTitle = "天下戏台";
constexpr const char* kPhonePageIn = "lumo_iphone_theater_detail_in";
constexpr const char* kPhonePageOut = "lumo_iphone_theater_detail_out";
constexpr const char* kPadPageIn = "lumo_ipad_theater_detail_in";
constexpr const char* kPadPageOut = "lumo_ipad_theater_detail_out";

pf::Color stripGrey() { return pf::Color::rgb(173, 171, 191); }
pf::Color padDayGrey() { return pf::Color::rgb(208, 208, 208); }
pf::Color padMarked() { return pf::Color::rgb(254, 143, 100); }

double browserScreenWidth() { return pf::Screen::mainScreen().bounds().width(); }
double browserScreenHeight() { return pf::Screen::mainScreen().bounds().height(); }

bool browserModeIs(const pf::Size& mode, double w, double h) {
    return (mode.width == w && mode.height == h) || (mode.width == h && mode.height == w);
}

// The month number of "2015年10月": the digits between the first "年" and the "月" after it.
int monthNumber(const std::string& text) {
    const std::string year = "年";
    const size_t start = text.find(year);
    if (start == std::string::npos) return 0;
    const size_t from = start + year.size();
    const size_t end = text.find("月", from);
    int month = 0;
    for (size_t i = from; i < std::min(end, text.size()) && month < 100; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') break;
        month = month * 10 + (c - '0');
    }
    return month;
}

} // namespace

std::shared_ptr<EasyGalleryViewController> EasyGalleryViewController::create() {
    return pf::ViewController::fromLayout<EasyGalleryViewController>("EasyGalleryViewController");
}

double EasyGalleryViewController::stripButtonWidth() const {
    return pf::isPad() ? 70.0 : browserScreenWidth() / 320 * 45;
}

double EasyGalleryViewController::dayOfPage(int64_t page) const {
    return m_selectDate + (static_cast<double>(page) * kDaySeconds - kMiddlePage * kDaySeconds);
}

void EasyGalleryViewController::loadView() {
    pf::ViewController::loadView();
    if (auto v = viewIfLoaded(); v && pf::isPad()) v->setFrame({{0, 0}, kTabletSize});
}

void EasyGalleryViewController::viewDidLoad() {
    const bool pad = pf::isPad();
    const double w = browserScreenWidth();
    const double b = stripButtonWidth();
    auto root = view();
    root->setBackgroundColor(pf::Color::rgb(245, 245, 245));
    if (pad) {
        buildMonthLabel();
    } else {
        buildPhoneBar();
    }

    const double stripY = pf::Environment::current().device().systemVersionNumber() >= 7.0 ? 70.0 : 50.0;
    m_datescrollView = pf::ScrollView::create(
        pad ? pf::Rect{57, 68, 910, 35} : pf::Rect{(w - w / 320 * 315) / 2, stripY, w / 320 * 315, w / 320 * 65});
    m_datescrollView->setName("datescrollView");
    setupDateScrollView(m_selectDate);
    root->addSubview(m_datescrollView);
    m_datescrollView->setContentOffset({(pad ? 44 : 47) * b, 0});

    // The highlight stays put over the strip's fourth place (the tablet's sixth to eighth).
    const double highlightHeight = browserScreenHeight() > 667 ? 80.0 : w / 320 * 65;
    auto highlight = pf::ImageView::create(pad ? pf::Rect{407, 68, 210, 35}
                                               : pf::Rect{w / 320 * 137, stripY, w / 320 * 45, highlightHeight});
    highlight->setName("highlight");
    highlight->setImage(pf::Image::named(pad ? kHighlightIpadPicture : kHighlightPicture));
    highlight->setUserInteractionEnabled(false);
    root->addSubview(highlight);

    updateSelectButtonColor(pad ? kMiddlePage - 1 : kMiddlePage);
    m_oldselectindex = kMiddlePage;
    buildGallery();
}

void EasyGalleryViewController::buildPhoneBar() {
    auto root = view();
    auto bar = QBNavgationbar::initWithBackgroundImage(pf::Image::named(kBarPicture), false, std::string(kBarTitle),
                                                       pf::Image::named(kBackPicture), nullptr);
    std::weak_ptr<EasyGalleryViewController> weak = sharedSelf<EasyGalleryViewController>();
    bar->setLeftButtonBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
    root->addSubview(bar);
    auto background = pf::ImageView::create({0, bar->bounds().height(), browserScreenWidth(), browserScreenHeight()});
    background->setName("background");
    background->setImage(pf::Image::named(kBackgroundPicture));
    root->addSubview(background);
    root->sendSubviewToBack(background.get());
}

void EasyGalleryViewController::buildMonthLabel() {
    auto root = view();
    const pf::Color grey = pf::Color::rgb(166, 166, 166);
    m_monthlabel = pf::Label::create({20, 23, 124, 30});
    m_monthlabel->setName("monthlabel");
    m_monthlabel->setBackgroundColor(pf::Color::clear());
    m_monthlabel->setFont(pf::Font::systemFont(23));
    m_monthlabel->setTextColor(grey);
    root->addSubview(m_monthlabel);
    m_monthBottomView = pf::View::create({21, 52, 106, 5});
    m_monthBottomView->setName("monthBottomView");
    m_monthBottomView->setBackgroundColor(grey);
    root->addSubview(m_monthBottomView);
    auto rule = pf::View::create({0, 56, 1024, 1});
    rule->setName("rule");
    rule->setBackgroundColor(pf::Color::rgb(150, 147, 158));
    root->insertSubviewBelow(rule, m_monthBottomView.get());
}

void EasyGalleryViewController::buildGallery() {
    const bool pad = pf::isPad();
    const double w = browserScreenWidth();
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    const double a = browserModeIs(mode, 640, 960) ? 20.0 : 0.0;
    pf::Rect frame =
        pad ? pf::Rect{0, 70, 939, 570} : pf::Rect{14, w / 320 * 65 + 50 + a, w - 28, browserScreenHeight()};
    // The pages start under the date strip, so they never cover its day numbers.
    if (m_datescrollView) frame.origin.y = std::max(frame.y(), m_datescrollView->frame().maxY());
    m_galleryView = FTGalleryView::initWithFrame(frame);
    m_galleryView->setName("galleryView");
    m_galleryView->setDelegate(sharedSelf<EasyGalleryViewController>());
    view()->addSubview(m_galleryView);
    m_galleryView->setPageControlEnabled(false);
    m_galleryView->setCurrentPage(pad ? kMiddlePage - 1 : kMiddlePage);
}

void EasyGalleryViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(pf::isPad() ? kPadPageIn : kPhonePageIn);
}

void EasyGalleryViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(pf::isPad() ? kPadPageOut : kPhonePageOut);
}

void EasyGalleryViewController::setupDateScrollView(double date) {
    const bool pad = pf::isPad();
    const double w = browserScreenWidth();
    const double b = stripButtonWidth();
    m_weekdayButtons.clear();
    m_dayButtons.clear();
    m_datescrollView->setContentSize(pad ? pf::Size{7070, 35} : pf::Size{w / 320 * 45 * kPageCount, w / 320 * 65});
    m_datescrollView->setShowsHorizontalScrollIndicator(false);
    m_datescrollView->setScrollEnabled(false);

    const pf::DateFormatter& dayNumber = pf::DateFormatter::shared("d", pf::Locale::current());
    const pf::DateFormatter& weekday = pf::DateFormatter::shared("ccccc", "zh_CN");
    auto self = sharedSelf<EasyGalleryViewController>();
    m_weekdayButtons.reserve(kPageCount);
    m_dayButtons.reserve(kPageCount);
    for (int i = 0; i < kPageCount; ++i) {
        const double day = date + (i * kDaySeconds - kMiddlePage * kDaySeconds);
        auto weekdayButton = pf::Button::create(pf::ButtonType::Custom, {i * b, 0, b, 32});
        weekdayButton->setTitle(weekday.format(day));
        weekdayButton->setTitleColor(stripGrey());
        weekdayButton->titleLabel()->setFont(pf::Font::boldSystemFont(17));
        weekdayButton->addTarget(self, &EasyGalleryViewController::weekdayButtonClick, pf::ControlEvent::TouchUpInside);
        weekdayButton->setTag(i);
        weekdayButton->setHidden(pad);
        m_datescrollView->addSubview(weekdayButton);
        m_weekdayButtons.push_back(weekdayButton);

        auto dayButton = pf::Button::create(pf::ButtonType::Custom, pad ? pf::Rect{i * 70.0, 0, 70, 768.0 / 568 * 33}
                                                                        : pf::Rect{i * b, w / 320 * 32, b, 33});
        dayButton->setTitle(dayNumber.format(day));
        dayButton->setTitleColor(stripGrey());
        if (pad) {
            dayButton->titleLabel()->setFont(pf::Font::boldSystemFont(22));
            dayButton->titleLabel()->setTextColor(padDayGrey());
        }
        dayButton->addTarget(self, &EasyGalleryViewController::dayButtonClick, pf::ControlEvent::TouchUpInside);
        dayButton->setTag(i);
        m_datescrollView->addSubview(dayButton);
        m_dayButtons.push_back(dayButton);
    }
}

void EasyGalleryViewController::updateSelectButtonColor(int page) {
    pf::devLog(std::to_string(page));
    const bool pad = pf::isPad();
    for (const auto& button : m_weekdayButtons) button->setTitleColor(stripGrey());
    for (const auto& button : m_dayButtons) button->setTitleColor(pad ? padDayGrey() : stripGrey());
    auto mark = [](const std::vector<std::shared_ptr<pf::Button>>& buttons, int at, const pf::Color& color) {
        if (at >= 0 && at < static_cast<int>(buttons.size())) buttons[static_cast<size_t>(at)]->setTitleColor(color);
    };
    if (pad) {
        for (int p = page; p < page + 3; ++p) mark(m_dayButtons, p, padMarked());
    } else {
        mark(m_weekdayButtons, page, pf::Color::whiteColor());
        mark(m_dayButtons, page, pf::Color::whiteColor());
    }
}

void EasyGalleryViewController::movetoindex(int page) {
    const int k = std::clamp(page, 0, kPageCount - 1);
    const bool pad = pf::isPad();
    // Near the ends the offset leaves the content: empty space shows beside the first or last
    // buttons so that button k still stands under the highlight.
    m_datescrollView->setContentOffset({(k - (pad ? 5 : 3)) * stripButtonWidth(), 0}, true);
    if (!pad || !m_monthlabel) return;
    const std::string month = pf::DateFormatter::shared("uuuu年LLL", "zh_CN").format(dayOfPage(k));
    m_monthlabel->setText(month);
    pf::Rect underline = m_monthBottomView->frame();
    underline.size.width = monthNumber(month) >= 10 ? 119 : 106;
    m_monthBottomView->setFrame(underline);
}

void EasyGalleryViewController::weekdayButtonClick(pf::Control& sender) {
    pf::devLog("index = " + std::to_string(sender.tag()));
    calendarButtonClick(sender.tag());
}

void EasyGalleryViewController::dayButtonClick(pf::Control& sender) {
    pf::devLog("index = " + std::to_string(sender.tag()));
    calendarButtonClick(sender.tag());
}

void EasyGalleryViewController::calendarButtonClick(int page) {
    if (!m_galleryView || !m_galleryView->scrollView()) return;
    const bool pad = pf::isPad();
    const auto& scroll = m_galleryView->scrollView();
    // The tablet puts the tapped day in the middle of its three pages.
    const int first = pad ? page - 1 : page;
    const double pitch = pad ? kTabletPitch : scroll->bounds().width();
    const double limit = scroll->contentSize().width - scroll->bounds().width();
    const double x = std::max(0.0, std::min(first * pitch, limit));
    scroll->setContentOffset({x, 0}, true);
}

int64_t EasyGalleryViewController::numberImagesInGallery(FTGalleryView&) { return kPageCount; }

QBStage EasyGalleryViewController::galleryImage(FTGalleryView&, size_t index) {
    const double day = dayOfPage(static_cast<int64_t>(index));
    auto found = m_dataDic.find(pf::DateFormatter::shared("yyyy-MM-dd").format(day));
    if (found != m_dataDic.end()) return found->second;
    QBStage empty;
    empty.date = day;
    return empty;
}

void EasyGalleryViewController::galleryDidStopSlideShow(FTGalleryView&) { pf::devLog("didStopSlideShow:"); }

void EasyGalleryViewController::pageScrollDidEnd(FTGalleryView& gallery) {
    if (!pf::isPad()) {
        const int page = static_cast<int>(gallery.currentPage());
        if (page != m_oldselectindex) movetoindex(page);
        m_oldselectindex = page;
        updateSelectButtonColor(page);
        return;
    }
    const auto& scroll = gallery.scrollView();
    const double contentWidth = std::trunc(scroll->contentSize().width);
    const double x = std::clamp(std::trunc(scroll->contentOffset().x), 0.0, std::max(0.0, contentWidth));
    const int q = static_cast<int>(x / kTabletPitch);
    const double r = x - kTabletPitch * q;
    const int page = r > 166 ? q + 1 : q;
    movetoindex(page);
    updateSelectButtonColor(page);
}
