#pragma once
// Phone tab 2, the theatre calendar "天下戏台": it asks the content server how many stage
// shows fall on each day from 40 days back to 90 days ahead, then shows a month calendar
// with a badge on every day that has shows. A tap on a day pushes the day browser for it.
// One successful reply builds the calendar for the rest of the run; no request follows it.
#include "data/QBServiceManager.h"
#include "media/VRQCalendarView.h"
#include "media/VRQCalendarViewDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"

#include <memory>
#include <string>

class QBInfoViewController : public pf::ViewController,
                             public QBServiceManagerDelegate,
                             public VRQCalendarViewDelegate {
public:
    static constexpr const char* kTitle = "天下戏台";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr int kCalendarTag = 10001;
    // The request window around now: 40 days back, 90 days ahead.
    static constexpr double kWindowBackSeconds = 3456000;
    static constexpr double kWindowAheadSeconds = 7776000;

    explicit QBInfoViewController(Token token) : pf::ViewController(token) {}
    ~QBInfoViewController() override;
    static std::shared_ptr<QBInfoViewController> create();

    // The stage-count request for the window around `now`. Its dates are Gregorian
    // "yyyy/MM/dd" in the device zone whatever the device's calendar: the server knows no
    // other years. The tablet tab sends the same.
    static std::string stageCountURL(double now);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestData();
    void showLoadingView();
    void hideLoadingView();
    void showRequestFailedView();
    // "iscenter" with "YES" (Hide) or "NO" (UnHide).
    void Hide();
    void UnHide();

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;
    // VRQCalendarViewDelegate
    void calendarViewDidSelectDate(VRQCalendarView& calendarView, double date) override;

    const std::shared_ptr<QBServiceManager>& serviceManager() const { return m_serviceManager; }
    const std::shared_ptr<QBNavgationbar>& navigationBar() const { return m_bar; }
    const std::shared_ptr<pf::ImageView>& weekLabelView() const { return m_weekLabelView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    // Null before the first successful reply.
    const std::shared_ptr<VRQCalendarView>& myCalendarView() const { return m_myCalendarView; }
    bool isFirst() const { return m_isFirst; }

private:
    void buildCalendar(QBStageDays days);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ImageView> m_weekLabelView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<VRQCalendarView> m_myCalendarView;
    bool m_isFirst = false;
};
