#pragma once
// The phone microblog timeline: one column of status cards from the microblog list server,
// twenty a page, pulled down to reload page 1 and dragged past the end for the next page.
// A card opens the status detail; the comment button opens the comment composer once a
// microblog account is bound; links open the in-app browser and pictures the viewer. Its
// opener puts it into a navigation controller.
#include "microblog/WeiboTimelineScreen.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>

class QBWeiboCell;
class WaterflowView;

class QBWeiBoViewController : public WeiboTimelineScreen {
public:
    static constexpr const char* kLayoutName = "QBWeiBoViewController";
    static constexpr const char* kTitle = "互动";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kBindPrompt = "您需要绑定新浪微博\n才能使用此功能";
    static constexpr const char* kBindSucceeded = "绑定成功";
    static constexpr const char* kBindFailed = "绑定失败";
    static constexpr double kCardWidth = 290;
    static constexpr double kPictureDelay = 0.5;

    explicit QBWeiBoViewController(Token token) : WeiboTimelineScreen(token) {}
    static std::shared_ptr<QBWeiBoViewController> initWithNibName(const std::string& nibName = kLayoutName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getWeiboLists();
    std::shared_ptr<QBWeiboCell> creatCellAtIndex(int index) override;
    void openStatus(int index) override;
    void showSinaWeiboLoginAlertView() override;

    // List server.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Grid: one column.
    int flowViewNumberOfColumns(WaterflowView&) override { return 1; }
    double flowViewMargin(WaterflowView&, int) override { return 15; }
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // Pull to refresh: a pull replaces the list, so it wins over a further page still out.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;

    // Microblog manager.
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;
    void sinaweiboGetWeiboListSuccess(const pf::Value& statuses) override;
    void sinaweiboGetWeiboListFailed() override;

    int currentPage() const { return m_currentPage; }
    int requestSize() const { return m_requestSize; }
    bool isRequesting() const { return m_isRequesting; }

private:
    void loadIphoneSubviews();
    void startPicturesLater();
    void showAlert(const std::string& text);
    double cardHeight(const pf::Value& status) const override;
    void openPicture(QBWebViewWithImage& view, const std::string& url) override;
    void openCommentComposer(int64_t weiboID) override;
    pf::ScrollView* pullArea() const override;

    // One list request at a time: a drag past the end while one is out sends nothing.
    bool m_isRequesting = false;
    int m_requestSize = 20;
    int m_currentPage = 1;
};
