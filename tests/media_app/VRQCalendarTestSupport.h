/*
 * CalendarScene's constructor sets the process-wide time zone and locale, so a scene must exist
 * before day() is called for the dates a test compares. make() then builds a calendar view wired
 * to the scene's recording delegate and stage data, puts it on the screen, lays out both the view
 * and its table, and returns it. row() reads a laid-out week cell back by section and row.
 */
#pragma once
// What the month calendar tests share: a phone scene in a fixed zone and locale with a
// calendar view on its screen, a recording delegate, and local dates.
#include "data/QBStage.h"
#include "media/VRQCalendarRowCell.h"
#include "media/VRQCalendarView.h"
#include "media/VRQCalendarViewDelegate.h"
#include "media/VRQTACalendarRowCell.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "testkit/TestScene.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vrq_calendar_test_support {

// Midnight (or the given hour) of a day in the scene's zone.
inline double day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0) {
    return pf::Calendar::date({.year = year, .month = month, .day = dayOfMonth, .hour = hour, .minute = minute});
}

// Answers the view's selection questions from the two switches below and records every date it is
// asked about or told of, so tests can check both order and content.
struct RecordingDelegate : VRQCalendarViewDelegate {
    bool answers = true;
    std::function<bool(double)> allow = [](double) { return true; };
    std::vector<double> asked;
    std::vector<double> reported;
    // Holds the view's own selectedDate() at the moment of each report, index for index with
    // reported, so a test can tell whether the date was stored before the delegate heard of it.
    std::vector<std::optional<double>> storedWhenReported;

    bool answersShouldSelectDate() const override { return answers; }
    bool calendarViewShouldSelectDate(VRQCalendarView&, double date) override {
        asked.push_back(date);
        return allow(date);
    }
    void calendarViewDidSelectDate(VRQCalendarView& view, double date) override {
        reported.push_back(date);
        storedWhenReported.push_back(view.selectedDate());
    }
};

// The defaults give a 2x phone with a 568-point screen in en_US.
struct CalendarOptions {
    std::string locale = "en_US";
    double scale = 2;
    double screenHeight = 568;
    bool tablet = false;
};

// A calendar below a 60-point bar, as the theatre tab lays it out, over the given months.
struct CalendarScene : tk::TestScene {
    // The time zone and locale are global, so each new scene replaces those of the one before.
    explicit CalendarScene(CalendarOptions o = {}) : tk::TestScene({.tablet = o.tablet}) {
        pf::TimeZone::setDefault("Asia/Shanghai");
        pf::Locale::setCurrent(o.locale);
        env().device().scale = o.scale;
        // A tablet scene keeps the device's own height and ignores screenHeight.
        if (!o.tablet) env().device().screenHeight = o.screenHeight;
    }

    // The default frame fills the 568-point phone screen below the 60-point bar, since 60 + 508 =
    // 568. Passing theatreRows false leaves the view's own row class.
    std::shared_ptr<VRQCalendarView> make(double first, double last, pf::Rect frame = {0, 60, 320, 508},
                                          bool theatreRows = true) {
        view = VRQCalendarView::initWithFrame(frame);
        view->setDelegate(delegate);
        view->setCalendar(GregorianCalendar::current());
        if (theatreRows) view->setRowCellClass(VRQCalendarCell::classOf<VRQTACalendarRowCell>());
        view->setFirstDate(first);
        view->setLastDate(last);
        view->setPagingEnabled(true);
        view->setStageDataDic(stages);
        screen()->addSubview(view);
        view->layoutIfNeeded();
        // The table is laid out as well, so that its visible cells exist before a test asks for
        // them.
        view->tableView()->layoutIfNeeded();
        return view;
    }
    pf::TableView& table() { return *view->tableView(); }
    // The result is null for the title row, which is not a week cell, and for rows that are not on
    // screen.
    std::shared_ptr<VRQCalendarRowCell> row(int section, int row) {
        return std::dynamic_pointer_cast<VRQCalendarRowCell>(
            table().cellForRowAtIndexPath(pf::IndexPath::forRow(row, section)));
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    // Tests fill this before make(), which hands it to the view.
    std::shared_ptr<QBStageDays> stages = std::make_shared<QBStageDays>();
    std::shared_ptr<VRQCalendarView> view;
};

} // namespace vrq_calendar_test_support
