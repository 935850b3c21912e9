#pragma once
// The tablet twin of the phone microblog user page: the same header, follow button and
// statuses, drawn in a panel at the right-hand edge of its host's view and faded in over it.
// One instance serves every opening: the opener sets the user and the host, then sends
// reloadDataAndSubviews. A status opens the tablet status detail in front of it, handing it
// the manager's delegate, which the page takes back when the detail closes.
#include "microblog/QBWeiboUserViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class QBWeiboInfoiPadViewController;
class QBiPadCommentViewController;

class QBWeiboiPadUserViewController : public QBWeiboUserViewController {
public:
    static constexpr const char* kLayoutName = "QBWeiboiPadUserViewController";
    static constexpr double kPanelWidth = 460;

    explicit QBWeiboiPadUserViewController(Token token) : QBWeiboUserViewController(token) {}
    ~QBWeiboiPadUserViewController() override;
    static std::shared_ptr<QBWeiboiPadUserViewController> initWithNibName(const std::string& nibName = kLayoutName);
    // What each opener does: created once into the host's view, then for every user the
    // record, the host, the reload, and the fade-in at the front.
    static void open(std::shared_ptr<QBWeiboiPadUserViewController>& slot,
                     const std::shared_ptr<pf::ViewController>& host, const pf::Value& user);

    std::shared_ptr<pf::ViewController> hudong() const { return m_hudong.lock(); }
    void setHudong(const std::shared_ptr<pf::ViewController>& host) { m_hudong = host; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    void reloadDataAndSubviews();
    void reloadHeaderViewInfo();
    void closeButtonClikc();
    void weiboInfoiPadViewControllerCloseButtonClick();

    void enterWeiboMainViewWithDictionary(int row) override;
    void showSinaWeiboLoginAlertView() override;
    void sinaweiboIsFriend(bool followedBy) override;
    void sinaweiboIsFriendRequestFailed() override;
    void sinaweiboGetWeiboListSuccess(const pf::Value& statuses) override;
    void sinaweiboGetWeiboListFailed() override;

    const std::shared_ptr<pf::View>& weiboInfoView() const { return m_weiboInfoView; }
    const std::shared_ptr<pf::View>& infoBgView() const { return m_infoBgView; }
    const std::shared_ptr<QBWeiboInfoiPadViewController>& weiboInfoiPadViewController() const {
        return m_weiboInfoiPadViewController;
    }
    const std::shared_ptr<QBiPadCommentViewController>& commentViewController() const {
        return m_commentViewController;
    }

protected:
    double headerWidth() const override { return kPanelWidth; }
    WeiboCell::Layout cellLayout() const override { return WeiboCell::Layout::TabletUser; }
    WeiboCell::Content cellContent(int index, bool showLineView) const override;
    void toast(const std::string& text) override;
    void openPicture(const std::shared_ptr<QBWebViewWithImage>& picture, const std::string& url) override;
    void followLink(const std::string& url) override;
    void openCommentComposer(int64_t weiboID) override;

private:
    void loadPanelSubviews();
    void addDetailToHost();

    std::weak_ptr<pf::ViewController> m_hudong;
    std::shared_ptr<pf::View> m_weiboInfoView;
    std::shared_ptr<pf::View> m_infoBgView;
    std::shared_ptr<QBWeiboInfoiPadViewController> m_weiboInfoiPadViewController;
    std::shared_ptr<QBiPadCommentViewController> m_commentViewController;
    // Replies still due for a previous user are dropped when they come.
    int m_pendingFriendStates = 0;
    int m_staleFriendStates = 0;
    int m_staleLists = 0;
};
