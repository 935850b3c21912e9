#include "media/VRQCalendarRowCell.h"

#include "media/VRQCalendarCellHost.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetric.h"
#include "widgets/UIButtonBadgelet.h"

#include <algorithm>
#include <unordered_map>

namespace {
const pf::Color kNotThisMonthTitleColor = pf::Color::rgb(163, 163, 163);
// The badge key is the stage dictionary's: Gregorian days in the POSIX locale.
constexpr const char* kStageDayFormat = "yyyy-MM-dd";
constexpr double kDayTitleSize = 19;
// The badgelet's own badge is 25 points high, as high as the gap above a day's number: in a
// row 42 points high it would cover the number. The calendar's badge is 15 points high at
// most and the numbers stand just beneath it.
constexpr double kDayBadgeHeight = 15;
constexpr double kBadgeletHeight = 25;

bool calendarHasBadge(const pf::Button& button) {
    auto badge = UIButtonBadgelet::badge(button);
    return badge && badge->superview() == &button;
}

// Gives the button the badge the day button carries, or none.
void calendarCopyBadge(const pf::Button& from, pf::Button& to) {
    if (calendarHasBadge(from)) UIButtonBadgelet::setBadgeWithString(to, UIButtonBadgelet::badge(from)->text());
    else UIButtonBadgelet::removeBadge(to);
}

// The day's badge in the button's top right corner, and its number just beneath the badge.
void calendarFitBadgeAndTitle(pf::Button& button, const pf::Rect& rect) {
    const double line = pf::TextMetric::lineHeight(kDayTitleSize);
    const double badgeHeight = std::clamp(rect.height() - line, 1.0, kDayBadgeHeight);
    const double shift = std::max(0.0, badgeHeight - (rect.height() - line) / 2);
    button.setTitleEdgeInsets({2 * shift, 0, 0, 0});
    if (!calendarHasBadge(button)) return;
    auto badge = UIButtonBadgelet::badge(button);
    const double right = std::min(badge->frame().maxX(), rect.width());
    badge->setScale(badgeHeight / kBadgeletHeight);
    const pf::Size size = badge->frame().size;
    badge->setFrame({right - size.width, 0, size.width, size.height});
}
} // namespace

std::shared_ptr<VRQCalendarRowCell> VRQCalendarRowCell::initWithCalendar(const GregorianCalendar& calendar,
                                                                         const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VRQCalendarRowCell>(Token{}, calendar, reuseIdentifier);
    cell->setUpCell();
    return cell;
}

// The texts and fields of days in one locale and zone, kept for the environment: every row
// shows seven days, rows come and go with each month scrolled to, and ICU formatting costs far
// more than a lookup.
class VRQCalendarDays {
public:
    struct Day {
        std::string title; // the day of the month
        std::string label; // the long date, for accessibility
        std::string key;   // the stage dictionary's key
        pf::DateComponents components;
    };

    VRQCalendarDays(const std::string& locale, const std::string& zone)
        : m_title("d", locale, zone), m_key(kStageDayFormat, "", zone) {
        m_label.setLocale(locale);
        m_label.setTimeZone(zone);
        m_label.setDateStyle(pf::DateFormatterStyle::Long);
    }

    static std::shared_ptr<VRQCalendarDays> of(const GregorianCalendar& calendar) {
        const std::string locale = calendar.effectiveLocale();
        const std::string zone = calendar.zone().empty() ? pf::TimeZone::defaultZone() : calendar.zone();
        return pf::Environment::current().shared<VRQCalendarDays>(
            "VRQCalendarDays:" + locale + "|" + zone, [&] { return std::make_shared<VRQCalendarDays>(locale, zone); });
    }

    const Day& day(double date, const GregorianCalendar& calendar) {
        auto found = m_days.find(date);
        if (found != m_days.end()) return found->second;
        if (m_days.size() >= kMostDays) m_days.clear();
        Day d{m_title.format(date), m_label.format(date), m_key.format(date), calendar.components(date)};
        return m_days.emplace(date, std::move(d)).first->second;
    }

private:
    static constexpr size_t kMostDays = 4096; // some eleven years of days

    pf::DateFormatter m_title;
    pf::DateFormatter m_label;
    pf::DateFormatter m_key;
    std::unordered_map<double, Day> m_days;
};

VRQCalendarDays& VRQCalendarRowCell::days() {
    // Looked up again for each week: the device's locale or zone may have changed meanwhile.
    m_days = VRQCalendarDays::of(calendar());
    return *m_days;
}

const pf::DateComponents& VRQCalendarRowCell::todayDateComponents() {
    if (!m_todayDateComponents) m_todayDateComponents = calendar().components(pf::Environment::current().now());
    return *m_todayDateComponents;
}

int64_t VRQCalendarRowCell::monthOfBeginningDate() {
    if (m_monthOfBeginningDate == 0 && firstOfMonth())
        m_monthOfBeginningDate = calendar().components(*firstOfMonth()).month;
    return m_monthOfBeginningDate;
}

void VRQCalendarRowCell::setFirstOfMonth(double date) {
    VRQCalendarCell::setFirstOfMonth(date);
    m_monthOfBeginningDate = 0;
}

void VRQCalendarRowCell::configureButton(pf::Button& button) const {
    button.titleLabel()->setFont(pf::Font::boldSystemFont(kDayTitleSize));
    button.titleLabel()->setShadowOffset(shadowOffset());
    button.setAdjustsImageWhenDisabled(false);
    button.setTitleColor(textColor(), pf::ControlState::Normal);
}

void VRQCalendarRowCell::createDayButtons() {
    std::weak_ptr<VRQCalendarRowCell> weak = sharedSelf<VRQCalendarRowCell>();
    for (unsigned i = 0; i < daysInWeek(); ++i) {
        auto button = pf::Button::create(pf::ButtonType::Custom, contentView()->bounds());
        button->addAction(
            [weak](pf::Control& sender) {
                if (auto self = weak.lock()) self->dateButtonPressed(static_cast<const pf::Button&>(sender));
            },
            pf::ControlEvent::TouchUpInside);
        configureButton(*button);
        button->setTitleColor(pf::Color::black(), pf::ControlState::Normal);
        contentView()->addSubview(button);
        m_dayButtons.push_back(std::move(button));
    }
}

void VRQCalendarRowCell::createNotThisMonthButtons() {
    const std::shared_ptr<pf::Image> pattern = notThisMonthBackgroundImage();
    for (unsigned i = 0; i < daysInWeek(); ++i) {
        auto button = pf::Button::create(pf::ButtonType::Custom);
        configureButton(*button);
        button->setTitleColor(kNotThisMonthTitleColor, pf::ControlState::Normal);
        button->setEnabled(false);
        if (pattern) {
            button->setBackgroundColor(pf::Color::withPatternImage(pattern));
            button->titleLabel()->setBackgroundColor(pf::Color::withPatternImage(pattern));
        }
        contentView()->addSubview(button);
        m_notThisMonthButtons.push_back(std::move(button));
    }
}

void VRQCalendarRowCell::createTodayButton() {
    m_todayButton = pf::Button::create(pf::ButtonType::Custom);
    configureButton(*m_todayButton);
    m_todayButton->setTitleColor(pf::Color::black(), pf::ControlState::Normal);
    m_todayButton->setBackgroundImage(pf::Image::named("CalendarSelectedDate_blue.png"), pf::ControlState::Normal);
    m_todayButton->setTitleShadowColor(pf::Color::rgb(0, 0, 0, 0.75), pf::ControlState::Normal);
    m_todayButton->titleLabel()->setShadowOffset({0, -onePixel()});
    std::weak_ptr<VRQCalendarRowCell> weak = sharedSelf<VRQCalendarRowCell>();
    m_todayButton->addAction(
        [weak](pf::Control&) {
            if (auto self = weak.lock()) self->todayButtonPressed();
        },
        pf::ControlEvent::TouchUpInside);
    contentView()->addSubview(m_todayButton);
}

void VRQCalendarRowCell::createSelectedButton() {
    m_selectedButton = pf::Button::create(pf::ButtonType::Custom);
    configureButton(*m_selectedButton);
    m_selectedButton->setAccessibilityTraits(m_selectedButton->accessibilityTraits() |
                                             pf::AccessibilityTrait::Selected);
    m_selectedButton->setEnabled(false);
    m_selectedButton->setTitleColor(pf::Color::black(), pf::ControlState::Normal);
    m_selectedButton->setBackgroundImage(pf::Image::named("CalendarSelectedDate.png"), pf::ControlState::Normal);
    m_selectedButton->setTitleShadowColor(pf::Color::rgb(0, 0, 0, 0.75), pf::ControlState::Normal);
    m_selectedButton->titleLabel()->setShadowOffset({0, -onePixel()});
    m_indexOfSelectedButton = -1;
    contentView()->addSubview(m_selectedButton);
}

void VRQCalendarRowCell::setBeginningDate(double date) {
    m_beginningDate = date;
    if (m_dayButtons.empty()) {
        createDayButtons();
        createNotThisMonthButtons();
        createTodayButton();
        createSelectedButton();
    }
    m_todayButton->setHidden(true);
    UIButtonBadgelet::removeBadge(*m_todayButton);
    m_selectedButton->setHidden(true);
    m_indexOfTodayButton = -1;
    m_indexOfSelectedButton = -1;

    const int64_t month = monthOfBeginningDate();
    const pf::DateComponents& today = todayDateComponents();
    std::shared_ptr<VRQCalendarCellHost> host = calendarView();
    VRQCalendarDays& texts = days();
    double day = date;
    for (size_t i = 0; i < m_dayButtons.size(); ++i) {
        if (i > 0) day = calendar().addDays(date, static_cast<int>(i));
        pf::Button& button = *m_dayButtons[i];
        pf::Button& grey = *m_notThisMonthButtons[i];
        const VRQCalendarDays::Day& shown = texts.day(day, calendar());
        const std::string& title = shown.title;
        const std::string& label = shown.label;
        button.setTitle(title);
        button.setAccessibilityLabel(label);
        grey.setTitle(title);
        grey.setAccessibilityLabel(label);
        button.setHidden(false);
        grey.setHidden(true);

        const pf::DateComponents& c = shown.components;
        if (c.month != month) {
            grey.setHidden(false);
            button.setHidden(true);
        } else if (c.year == today.year && c.month == today.month && c.day == today.day) {
            m_todayButton->setHidden(false);
            m_todayButton->setTitle(title);
            m_todayButton->setAccessibilityLabel(label);
            m_indexOfTodayButton = static_cast<int64_t>(i);
        } else {
            button.setEnabled(!host || host->allowsSelectingDate(day));
        }

        const std::string& key = shown.key;
        pf::devLog(key + "----");
        int count = 0;
        if (m_stageDataDic) {
            auto found = m_stageDataDic->find(key);
            if (found != m_stageDataDic->end()) count = found->second.showcount;
        }
        if (count >= 1) {
            pf::devLog(key + "----count is ----" + std::to_string(count));
            UIButtonBadgelet::setBadgeWithString(button, std::to_string(count));
            button.setNeedsLayout();
        } else {
            UIButtonBadgelet::removeBadge(button);
        }
        // Today's button lies over the day: it carries the day's badge above its ring.
        if (m_indexOfTodayButton == static_cast<int64_t>(i)) calendarCopyBadge(button, *m_todayButton);
    }
    setNeedsLayout();
}

void VRQCalendarRowCell::selectColumnForDate(std::optional<double> date) {
    int64_t index = -1;
    if (!date) {
        if (m_indexOfSelectedButton == -1) return;
    } else if (m_beginningDate && calendar().components(*date).month == monthOfBeginningDate()) {
        const int64_t j = calendar().daysBetween(*m_beginningDate, *date);
        index = j < static_cast<int64_t>(daysInWeek()) ? j : -1;
    }
    m_indexOfSelectedButton = index;
    if (!m_selectedButton) return;
    m_selectedButton->setHidden(index < 0);
    if (index >= 0 && static_cast<size_t>(index) < m_dayButtons.size()) {
        // The marker covers the day, so it carries the day's title and label.
        m_selectedButton->setTitle(m_dayButtons[static_cast<size_t>(index)]->currentTitle());
        m_selectedButton->setAccessibilityLabel(m_dayButtons[static_cast<size_t>(index)]->accessibilityLabel());
        calendarCopyBadge(*m_dayButtons[static_cast<size_t>(index)], *m_selectedButton);
    }
    setNeedsLayout();
}

void VRQCalendarRowCell::setBottomRow(bool bottomRow) {
    if (dynamic_cast<pf::ImageView*>(backgroundView().get()) && m_bottomRow == bottomRow) return;
    m_bottomRow = bottomRow;
    auto picture = pf::ImageView::create();
    picture->setImage(backgroundImage());
    setBackgroundView(picture);
    setNeedsLayout();
}

void VRQCalendarRowCell::layoutSubviews() {
    if (!backgroundView()) setBottomRow(false);
    VRQCalendarCell::layoutSubviews();
    backgroundView()->setFrame(bounds());
}

void VRQCalendarRowCell::layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) {
    if (column >= m_dayButtons.size()) return;
    m_dayButtons[column]->setFrame(rect);
    calendarFitBadgeAndTitle(*m_dayButtons[column], rect);
    m_notThisMonthButtons[column]->setFrame(rect);
    calendarFitBadgeAndTitle(*m_notThisMonthButtons[column], rect);
    if (m_indexOfTodayButton == column) {
        m_todayButton->setFrame(rect);
        calendarFitBadgeAndTitle(*m_todayButton, rect);
    }
    if (m_indexOfSelectedButton == column) {
        m_selectedButton->setFrame(rect);
        calendarFitBadgeAndTitle(*m_selectedButton, rect);
    }
}

void VRQCalendarRowCell::selectDayAtColumn(int64_t column) {
    auto view = calendarView();
    if (!view || !m_beginningDate || column < 0) return;
    view->setSelectedDate(calendar().addDays(*m_beginningDate, static_cast<int>(column)));
}

void VRQCalendarRowCell::dateButtonPressed(const pf::Button& button) {
    auto found =
        std::find_if(m_dayButtons.begin(), m_dayButtons.end(), [&](const auto& b) { return b.get() == &button; });
    if (found != m_dayButtons.end()) selectDayAtColumn(found - m_dayButtons.begin());
}

void VRQCalendarRowCell::todayButtonPressed() { selectDayAtColumn(m_indexOfTodayButton); }
