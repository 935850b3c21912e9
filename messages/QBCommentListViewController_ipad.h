#pragma once
// The tablet list of received comments, 500 points wide inside the message centre: twenty a
// page, pulled to refresh and dragged past the end for more. A row opens its topic and a
// row's reply button the reply composer, each as a panel over a dark cover on the key window.
#include "forum/QBIPadLuntanDetailViewControllerDelegate.h"
#include "messages/QBHuiFuCommentControllerDelegate.h"
#include "messages/ReceivedCommentList.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class QBHuiFuCommentController_ipad;
class QBIPadLuntanDetailViewController;
class QBNavgationbar;
class QBRequesFailedView;

class QBCommentListViewController_ipad : public pf::ViewController,
                                         public QBHuiFuCommentControllerDelegate,
                                         public QBIPadLuntanDetailViewControllerDelegate,
                                         public ReceivedCommentList {
public:
    static constexpr int kPageSize = 20;
    static constexpr double kWidth = 500;
    // How long a panel and its cover take to fade in or out.
    static constexpr double kPanelFade = 0.2;
    static constexpr const char* kIdentifier = "WDMessageListCell";

    explicit QBCommentListViewController_ipad(Token token)
        : pf::ViewController(token), ReceivedCommentList(kIdentifier, kWidth) {}
    ~QBCommentListViewController_ipad() override;
    static std::shared_ptr<QBCommentListViewController_ipad> create();
    static std::shared_ptr<QBCommentListViewController_ipad> initWithNibName(const std::string& nibName);

    void loadView() override;

    // Asks for `pageno`; nothing while an answer is awaited.
    void requestData();
    void backButAction();
    void HuifuBtnClick(pf::Button& button) override;
    // Opens the topic of the row as a new panel over a new cover.
    void didSelectTopicRow(int row);
    // Fades out and removes the cover and whatever panel it holds.
    void tapGR();
    // The comment measured undecoded at 949: above 20 points 198, else its height plus 163.
    static double rowHeight(const std::string& remark);
    static double rowHeightForTextHeight(double textHeight);

    // QBHuiFuCommentControllerDelegate
    void leftButtonClick() override;
    void postSuccess() override;
    // QBIPadLuntanDetailViewControllerDelegate: only closing is answered.
    void closeButtonClick() override;
    bool answersCloseButtonClick() const override { return true; }

    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::vector<pf::Value>& dictArray() const { return m_comments.entries; }
    const std::shared_ptr<pf::TableView>& tableView() const { return m_list.table(); }
    const std::shared_ptr<QBRequesFailedView>& failedView() const { return m_failedView; }
    const std::shared_ptr<pf::View>& coverView() const { return m_coverView; }
    const std::shared_ptr<QBHuiFuCommentController_ipad>& huifuVC() const { return m_huifuVC; }
    const std::shared_ptr<QBIPadLuntanDetailViewController>& detailVC() const { return m_detailVC; }

private:
    void requestPage() override { requestData(); }
    void answered(const pf::Value& reply);
    void refused();
    void toast(const std::string& text);
    void layCover();

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBRequesFailedView> m_failedView;
    std::shared_ptr<pf::View> m_coverView;
    std::shared_ptr<QBHuiFuCommentController_ipad> m_huifuVC;
    std::shared_ptr<QBIPadLuntanDetailViewController> m_detailVC;
};
