#pragma once
// One page of the theatre day browser: a day's date over the table of its shows. A tap on a
// show with a web address opens it: the phone presents the in-app browser from `controller`,
// the tablet posts kDidSelectedUrlNotification for its theatre tab. Only http and https
// addresses open; a row with another address shows it but ignores taps. The page never zooms.
#include "data/QBStage.h"
#include "media/FTGalleryInnerScrollViewDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FTGalleryInnerScrollView : public pf::ScrollView, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr const char* kDidSelectedUrlNotification = "FTGalleryInnerScrollViewDidSelectedUrl";

    FTGalleryInnerScrollView(Token token, const pf::Rect& frame) : pf::ScrollView(token, frame) {}
    // Its subviews take their sizes from the screen, not from the frame.
    static std::shared_ptr<FTGalleryInnerScrollView> initWithFrame(const pf::Rect& frame);

    const QBStage& qbstage() const { return m_qbstage; }
    void setQbstage(QBStage stage) {
        m_qbstage = std::move(stage);
        m_measured.clear();
    }
    // A page far from view keeps its day but lists no rows: the rows' cells, texts and heights
    // are what a page costs. Changing it reloads the table.
    bool listsRows() const { return m_listsRows; }
    void setListsRows(bool lists);
    std::weak_ptr<pf::ViewController> controller() const { return m_controller; }
    void setController(std::weak_ptr<pf::ViewController> controller) { m_controller = std::move(controller); }
    std::weak_ptr<FTGalleryInnerScrollViewDelegate> eventDelegate() const { return m_eventDelegate; }
    void setEventDelegate(std::weak_ptr<FTGalleryInnerScrollViewDelegate> d) { m_eventDelegate = std::move(d); }

    const std::shared_ptr<pf::Label>& titlelabel() const { return m_titlelabel; }
    // Tablet only.
    const std::shared_ptr<pf::Label>& showWeekLabel() const { return m_showWeekLabel; }
    const std::shared_ptr<pf::TableView>& uitableView() const { return m_uitableView; }

    // The row's height: title, address when there is one, city and theatre, time.
    double rowHeight(int row) const;

    // pf::TableViewDataSource
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    // pf::TableViewDelegate (also the page's own scroll delegate)
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView& scrollView) override;
    void scrollViewWillBeginZooming(pf::ScrollView& scrollView, pf::View* view) override;

    void touchesBegan(const pf::TouchSet& touches, const pf::Event* event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

private:
    void build();
    // The shows the table lists: no more than the list holds, whatever the count says.
    int rowCount() const;
    std::shared_ptr<pf::TableViewCell> makeCell(int row, const std::string& identifier) const;
    void reportTouch();
    // The wrapped heights of a row's title, address and place, measured once per stage.
    struct Measured {
        double title = 0, url = 0, place = 0;
    };
    const Measured& measured(int row) const;

    QBStage m_qbstage;
    mutable std::vector<std::optional<Measured>> m_measured;
    bool m_listsRows = true;
    std::weak_ptr<pf::ViewController> m_controller;
    std::weak_ptr<FTGalleryInnerScrollViewDelegate> m_eventDelegate;
    std::shared_ptr<pf::ImageView> m_background;
    std::shared_ptr<pf::Label> m_titlelabel;
    std::shared_ptr<pf::Label> m_showWeekLabel;
    std::shared_ptr<pf::TableView> m_uitableView;
};
