#pragma once
// The private conversation with one other user: bubble rows oldest at the top, the newest page
// loaded on opening and again every minute while the screen is shown, a pull for older letters
// (or a reload), and the settings with their results. Pushed on the phone; a 450- or 500-point
// panel on the tablet, which closes itself with a fade.
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessages.h"
#include "messages/WDDirectMessagesViewControllerDelegate.h"
#include "messages/WDOtherSixinViewControllerDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshTable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class DispatchQueue;
} // namespace pf
class QBLoadingView;
class QBNavgationbar;
class TWEmojiKeyBoard;
class WDDirectMessagesCell;
class WDOtherSixinViewController;

class WDDirectMessagesViewController : public pf::ViewController,
                                       public PullRefreshTable,
                                       public pf::TextViewDelegate,
                                       public WDOtherSixinViewControllerDelegate {
public:
    static constexpr double kPollInterval = 60.0;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kFooterHeight = 125;
    static constexpr double kBarHeight = 48;
    static constexpr double kKeyboardDuration = 0.3;
    static constexpr size_t kLetterLimit = 300;
    static constexpr const char* kJoinBlackNotification = "isjoinblack";

    explicit WDDirectMessagesViewController(Token token) : pf::ViewController(token) {}
    ~WDDirectMessagesViewController() override;
    static std::shared_ptr<WDDirectMessagesViewController> create();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const SixinInfo& user() const { return m_user; }
    // On the tablet the partner's name also becomes the title.
    void setUser(SixinInfo user);
    // 0 (a pull brings older letters) or 1 (a pull reloads); on the tablet it fixes the panel's
    // width (500 for 1, else 450), so it is set before the view is made.
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    // Set: opened from another user's page, so leaving only pops.
    bool isOtherCore() const { return m_isOtherCore; }
    void setIsOtherCore(bool on) { m_isOtherCore = on; }
    int istype() const { return m_istype; }
    void setIstype(int istype) { m_istype = istype; }
    // Not kept alive.
    std::shared_ptr<WDDirectMessagesViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WDDirectMessagesViewControllerDelegate> d) { m_delegate = std::move(d); }
    // An opener's conversation-list entry and the call told when the first page has come.
    void setDic(pf::Value dic) { m_dic = std::move(dic); }
    const std::optional<pf::Value>& dic() const { return m_dic; }
    void setBlock(std::function<void(pf::Value&)> block) { m_block = std::move(block); }

    // Shows the pull header loading and loads the first page (the tablet opener's call).
    void reloadData();
    void loadData();
    void startTimer();
    void stopTimer();
    // One poll tick, served on the main loop.
    void uploadLastMessage();
    void backButtonClick();
    void closeButtonClick();
    void settingButtonClick();
    // Hides the keyboard.
    void tableViewDidClick();
    // The partner's id as a decimal text.
    std::string partnerId() const;

    // The composer bar: the emoji switch, the text and the send button.
    void biaoqingBtnClick();
    void sendComment();
    void textViewDidChange(pf::TextView& textView) override;

    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    // A pull asks for older letters, or reloads a conversation opened from a list.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    // WDOtherSixinViewControllerDelegate
    void WDOtherSixinViewControllerIsDelete(WDOtherSixinViewController* controller, bool isDelete) override;
    void WDOtherSixinViewControllerIsJoinBlackList(WDOtherSixinViewController* controller, bool isJoin) override;

    const std::vector<WDDirectMessages>& dataSource() const { return m_dataSource; }
    int page() const { return m_page; }
    bool isLoading() const { return m_isLoading; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isLoadMore() const { return m_isLoadMore; }
    bool isUpdate() const { return m_isUpdate; }
    bool isLoadData() const { return m_isLoadData; }
    bool isPolling() const { return m_refreshTimer != nullptr; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeader; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<pf::Label>& padTitleLabel() const { return m_padTitleLabel; }
    const std::shared_ptr<pf::Button>& settingButton() const { return m_settingButton; }
    const std::shared_ptr<WDOtherSixinViewController>& settings() const { return m_settings; }
    const std::shared_ptr<pf::View>& bottom() const { return m_bottom; }
    const std::shared_ptr<pf::Button>& biaoqingBtn() const { return m_biaoqingBtn; }
    const std::shared_ptr<pf::TextView>& textField() const { return m_textField; }
    const std::shared_ptr<pf::Button>& sendBut() const { return m_sendBut; }
    const std::shared_ptr<TWEmojiKeyBoard>& keyBoard() const { return m_keyBoard; }
    bool isEmojiKeyBoard() const { return m_isEmojiKeyBoard; }
    bool isPost() const { return m_isPost; }
    const std::string& userImageUrl() const { return m_userImageUrl; }

private:
    void loadNavigationBar();
    void loadTable();
    void loadBottomView();
    void registerForKeyboardNotifications();
    void keyboardMoved(const pf::Notification& notification, bool hiding);
    void userImageRequest();
    void letterReply(const pf::Value& reply, const std::string& sid, const std::string& escaped,
                     const std::string& headpicUrl);
    void answered(std::vector<WDDirectMessages> rows, const pf::Value& unreadcount, const std::string& error);
    void scrollToBottom();
    // Stops for good and tells the owner.
    void tellClosing();
    // Fades the panel out and takes it away.
    void fadeAway();
    void toast(const std::string& text);
    double panelWidth() const;
    double screenHeight() const;
    std::shared_ptr<WDDirectMessagesCell> makeCell(int type);

    SixinInfo m_user;
    int m_type = 0;
    bool m_isOtherCore = false;
    int m_istype = 0;
    std::weak_ptr<WDDirectMessagesViewControllerDelegate> m_delegate;
    std::optional<pf::Value> m_dic;
    std::function<void(pf::Value&)> m_block;

    std::vector<WDDirectMessages> m_dataSource;
    int m_page = 1;
    bool m_isLoading = false;
    bool m_isLoadMore = false;
    bool m_isUpdate = false;
    bool m_isLoadData = false;
    // Closed or faded away: the poll never starts again.
    bool m_closed = false;
    std::shared_ptr<pf::Timer> m_refreshTimer;
    std::shared_ptr<pf::DispatchQueue> m_refreshQueue;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::Label> m_padTitleLabel;
    std::shared_ptr<pf::Button> m_backButton;
    std::shared_ptr<pf::Button> m_settingButton;
    std::shared_ptr<pf::ImageView> m_backgroundView;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<WDOtherSixinViewController> m_settings;
    std::shared_ptr<pf::View> m_bottom;
    std::shared_ptr<pf::Button> m_biaoqingBtn;
    std::shared_ptr<pf::TextView> m_textField;
    std::shared_ptr<pf::Button> m_sendBut;
    std::shared_ptr<TWEmojiKeyBoard> m_keyBoard;
    bool m_isEmojiKeyBoard = false;
    bool m_isPost = false;
    std::string m_userImageUrl;
    // One filled cell per row type measures the rows.
    std::map<int, std::shared_ptr<WDDirectMessagesCell>> m_measuringCells;
};
