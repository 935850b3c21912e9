#pragma once
// The theatre's day browser: 101 day pages, from 50 days before `selectDate` to 50 days
// after it, in the paged gallery, under a strip of weekday and day-number buttons that
// follows the gallery and scrolls it when tapped. The phone pushes it for a tapped day, with
// its own bar and one page in view; the tablet embeds it for the current time, with a month
// label and three pages in view. The opener sets `selectDate` and `dataDic` before the view
// loads; the browser sends no requests.
#include "data/QBStage.h"
#include "media/FTGalleryView.h"
#include "media/FTGalleryViewDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class EasyGalleryViewController : public pf::ViewController, public FTGalleryViewDelegate {
public:
    static constexpr int kPageCount = 101;
    static constexpr int kMiddlePage = 50;
    static constexpr double kDaySeconds = 86400;
    static constexpr double kTabletPitch = 333;

    explicit EasyGalleryViewController(Token token) : pf::ViewController(token) {}
    // From the layout file of the class's name.
    static std::shared_ptr<EasyGalleryViewController> create();

    double selectDate() const { return m_selectDate; }
    void setSelectDate(double date) { m_selectDate = date; }
    const QBStageDays& dataDic() const { return m_dataDic; }
    void setDataDic(QBStageDays days) { m_dataDic = std::move(days); }

    // On the tablet the layout's view is the size the theatre tab embeds it at, so the
    // gallery keeps its own frame there instead of shrinking with the view.
    static constexpr pf::Size kTabletSize{916, 698};
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    bool shouldAutorotateToInterfaceOrientation(int) const { return false; }

    // The day page i stands for.
    double dayOfPage(int64_t page) const;
    void setupDateScrollView(double date);
    void updateSelectButtonColor(int page);
    void movetoindex(int page);
    void weekdayButtonClick(pf::Control& sender);
    void dayButtonClick(pf::Control& sender);
    void calendarButtonClick(int page);

    // FTGalleryViewDelegate
    int64_t numberImagesInGallery(FTGalleryView& gallery) override;
    QBStage galleryImage(FTGalleryView& gallery, size_t index) override;
    void galleryDidStopSlideShow(FTGalleryView& gallery) override;
    void pageScrollDidEnd(FTGalleryView& gallery) override;

    const std::shared_ptr<FTGalleryView>& galleryView() const { return m_galleryView; }
    const std::shared_ptr<pf::ScrollView>& datescrollView() const { return m_datescrollView; }
    const std::vector<std::shared_ptr<pf::Button>>& weekdayButtons() const { return m_weekdayButtons; }
    const std::vector<std::shared_ptr<pf::Button>>& dayButtons() const { return m_dayButtons; }
    int oldselectindex() const { return m_oldselectindex; }
    // Tablet only.
    const std::shared_ptr<pf::Label>& monthlabel() const { return m_monthlabel; }
    const std::shared_ptr<pf::View>& monthBottomView() const { return m_monthBottomView; }

private:
    // The strip button width: W / 320 × 45 on the phone, 70 on the tablet.
    double stripButtonWidth() const;
    void buildPhoneBar();
    void buildMonthLabel();
    void buildGallery();

    double m_selectDate = 0;
    QBStageDays m_dataDic;
    std::shared_ptr<FTGalleryView> m_galleryView;
    std::shared_ptr<pf::ScrollView> m_datescrollView;
    std::vector<std::shared_ptr<pf::Button>> m_weekdayButtons;
    std::vector<std::shared_ptr<pf::Button>> m_dayButtons;
    int m_oldselectindex = 0;
    std::shared_ptr<pf::Label> m_monthlabel;
    std::shared_ptr<pf::View> m_monthBottomView;
};
