/*
 * Declares the tablet topic panel, a TopicThreadScreen whose rows are RepostiPadCommentCell, which
 * also receives share-sheet and user-page callbacks. The base screen drives paging, sending and
 * the header through the protected overrides: loadMore runs requestData, reloadFromFirstPage runs
 * restartRequestData, sendTyped runs send, rebuildTopicHeader runs
 * reloadTableViewHeaderViewSubviews, and topicRecord hands back the opener's dictionary. An opener
 * sets the record, type, delegate, tab and image-tap block, then calls reloadData. The delegate
 * and tab are held weakly, while the conversation, user page and report form it opens are held
 * strongly.
 */
#pragma once
// The tablet's topic detail: a 450-point panel at the right edge showing one topic above its
// comments, 50 a page, with a reply bar. The forum list keeps one panel for every topic it
// opens; the message centre makes a new one each time. Only one comment page is asked for at
// a time. Closing (dismiss) resets everything the next topic relies on.
#include "account/QBOtherPersonalCenterViewControllerDelegate.h"
#include "account/QBShareViewDelegate.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "forum/QBIPadLuntanDetailViewControllerDelegate.h"
#include "forum/TopicThreadScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "widgets/EmojiKeyboardSwitch.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Only pointers to these classes appear below, so declaring their names is enough here.
class QBHudongViewController_iPad;
class QBIPadLuntanReportViewController;
class QBShareView;
class QBOtherPersonalCenterViewController;
class WDDirectMessagesViewController;

// The template argument fixes the row type, so prepareRow and the cell delegate callback work on
// RepostiPadCommentCell.
class QBIPadLuntanDetailViewController : public TopicThreadScreen<RepostiPadCommentCell>,
                                         public QBShareViewDelegate,
                                         public QBOtherPersonalCenterViewControllerDelegate {
public:
    // Equals the class name; it is the default layout for initWithNibName and the one create uses.
    static constexpr const char* kLayoutName = "QBIPadLuntanDetailViewController";
    static constexpr double kPanelWidth = 450;
    static constexpr double kScreenHeight = 768;
    static constexpr double kTopBarHeight = 40;
    static constexpr double kReplyBarHeight = 50;
    // Animation lengths in seconds, the unit pf::View::animate takes in the report form.
    static constexpr double kKeyboardDuration = 0.25;
    static constexpr double kFadeDuration = 0.25;
    static constexpr double kSlideDuration = 0.2;
    static constexpr double kReportFade = 0.2;
    // One comment page; m_requestSize starts at this value.
    static constexpr int kPageSize = 50;
    // The report and delete sheets get different tags, so the single
    // actionSheetDidDismissWithButtonIndex callback can tell them apart.
    static constexpr int kReportSheetTag = 2;
    static constexpr int kDeleteSheetTag = 4;
    // The tablet's user and login tab.
    static constexpr int kAccountTab = 0;

    // The same string the report form uses as its reason placeholder and as its empty-reason
    // toast.
    static constexpr const char* kReportSheetTitle = "请输入举报理由";
    static constexpr const char* kLoginToReplyText = "您需要登录才能评论";
    static constexpr const char* kAlreadyPraisedText = "你已经点过赞了";
    static constexpr const char* kNotLoggedInText = "你还没有登录";
    static constexpr const char* kLoginExpiredText = "登录信息过期，请重新登录";
    static constexpr const char* kNetworkErrorText = "网络错误，请稍后重试";
    static constexpr const char* kLetterLoginText = "未登录状态，不能完成此状态";
    static constexpr const char* kLetterToSelfText = "你不能对自己发送私信";

    using ImageTapBlock = std::function<void(const std::string& url, const std::shared_ptr<pf::Image>& image)>;

    // Needs the base's Token; the factories declared below are the way to build one.
    explicit QBIPadLuntanDetailViewController(Token token) : TopicThreadScreen(token) {}
    ~QBIPadLuntanDetailViewController() override;
    // The forum list's form; the plain initialiser finds the same layout by the class name.
    static std::shared_ptr<QBIPadLuntanDetailViewController> initWithNibName(const std::string& nibName = kLayoutName);
    static std::shared_ptr<QBIPadLuntanDetailViewController> create() { return initWithNibName(kLayoutName); }

    void viewDidLoad() override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    // The opener's calls.
    const pf::Value& dataDictionary() const { return m_dataDictionary; }
    // Takes the record by value and moves it in, so passing a temporary costs no copy.
    void setDataDictionary(pf::Value value) { m_dataDictionary = std::move(value); }
    int type() const { return m_type; }
    // Switches the header's items at once.
    void setType(int type);
    // Returns null once the opener has gone, so each use has to check the result.
    std::shared_ptr<QBIPadLuntanDetailViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QBIPadLuntanDetailViewControllerDelegate> d) { m_delegate = std::move(d); }
    // Null for a panel opened without a tab, the case in which showTopicReport falls back to the
    // key window.
    std::shared_ptr<QBHudongViewController_iPad> hudong() const { return m_hudong.lock(); }
    // Held weakly: the tab owns the list that owns this panel.
    void setHudong(const std::shared_ptr<QBHudongViewController_iPad>& hudong) { m_hudong = hudong; }
    const ImageTapBlock& imageTap() const { return m_imageTap; }
    void setImageTap(ImageTapBlock block) { m_imageTap = std::move(block); }
    // The author looking at an own topic with unread comments tells the server so.
    void changUncommentcount();
    // Rebuilds the header, starts the picture and asks for the comment page.
    void reloadData();
    void closeButtonClick();
    void dismiss();
    void sendButtonClick();
    void biaoqingBtnClick();
    void send();

    // Actions.
    void likeBtnClick();
    void requestispraise();
    void sixinBtnClick();
    void editBtnClick();
    void headImageButton();
    void imageViewTap();
    void deleteCommentButtonClick(pf::Control& sender);
    void deleteCommentWithCommentID(int commentID);
    // The share sheet, whose last title reports the topic.
    void moreButtonClick();
    // The report form faded in over the interaction tab, or over the key window when the
    // panel has no tab (the message centre's).
    void showTopicReport();

    // RepostiPadCommentCellDelegate
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;
    // pf::ActionSheetDelegate
    void actionSheetDidDismissWithButtonIndex(pf::ActionSheet& actionSheet, int buttonIndex) override;
    // QBShareViewDelegate
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;
    // QBOtherPersonalCenterViewControllerDelegate: nothing to do.
    void QBOtherPersonalCenterViewControllerIsluntan(QBOtherPersonalCenterViewController& page, bool isluntan) override;

    // State, for the openers and tests.
    int currentPage() const { return m_thread.page; }
    // Starts at kPageSize (50).
    int requestSize() const { return m_requestSize; }
    // -1 while no comment has been picked for reporting.
    int reportCommentIndex() const { return m_reportCommentIndex; }

    // Each accessor returns the stored pointer by const reference, so a caller takes no share of
    // ownership unless it copies it.
    const std::shared_ptr<pf::View>& infoBottomView() const { return m_infoBottomView; }
    const std::shared_ptr<pf::View>& infoBgView() const { return m_infoBgView; }
    const std::shared_ptr<pf::View>& textBgView() const { return m_textBgView; }
    // Returns the base's m_commentTextView, the reply bar's input, despite the "info" name.
    const std::shared_ptr<pf::TextView>& infoTextView() const { return m_commentTextView; }
    const std::shared_ptr<pf::View>& textViewBgView() const { return m_textViewBgView; }
    const std::shared_ptr<pf::Button>& facebtn() const { return m_facebtn; }
    // Returns m_sendBtn, the reply bar's send button.
    const std::shared_ptr<pf::Button>& detailSendBtn() const { return m_sendBtn; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& tableViewHeaderView() const { return m_tableViewHeaderView; }
    // The pull-to-refresh header (m_tableHeaderView), which is not the topic header that
    // tableViewHeaderView returns.
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshHeaderView() const { return m_tableHeaderView; }
    const std::shared_ptr<pf::Label>& xihuanCountLabel() const { return m_xihuanCountLabel; }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::Button>& likeBtn() const { return m_likeBtn; }
    const std::shared_ptr<pf::ImageView>& likeImageView() const { return m_likeImageView; }
    const std::shared_ptr<pf::Label>& likeLabel() const { return m_likeLabel; }
    const std::shared_ptr<pf::Button>& sixinBtn() const { return m_sixinBtn; }
    const std::shared_ptr<pf::ImageView>& sixinImageView() const { return m_sixinImageView; }
    const std::shared_ptr<pf::Label>& sixinLabel() const { return m_sixinLabel; }
    const std::shared_ptr<pf::ImageView>& editImageView() const { return m_editImageView; }
    const std::shared_ptr<pf::ImageView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<pf::Button>& avatarButton() const { return m_avatarButton; }
    const std::shared_ptr<pf::View>& ccdView() const { return m_ccdView; }
    const std::shared_ptr<pf::View>& mvcView() const { return m_mvcView; }
    const std::shared_ptr<WDDirectMessagesViewController>& conversation() const { return m_conversation; }
    const std::shared_ptr<QBOtherPersonalCenterViewController>& userPage() const { return m_userPage; }
    const std::shared_ptr<QBIPadLuntanReportViewController>& report() const { return m_report; }

protected:
    void showLoginPrompt() override;
    void sendTyped() override { send(); }
    void loadMore() override { requestData(); }
    void reloadFromFirstPage() override { restartRequestData(); }
    void prepareRow(RepostiPadCommentCell& row, size_t index) override;
    void sendAnswered(const std::optional<pf::Value>& reply) override;
    void reportAnswered(const std::optional<pf::Value>& reply) override;
    void appendRows(const pf::Value& records) override;
    // The base reads the topic from the very record the opener set, so setDataDictionary followed
    // by reloadData is all it needs.
    const pf::Value& topicRecord() const override { return m_dataDictionary; }
    void rebuildTopicHeader() override { reloadTableViewHeaderViewSubviews(); }
    void pictureTaken(QBWebViewWithImage& loader) override;

private:
    void loadData();
    void loadSubviews();
    void buildLayout();
    void observeNotifications();
    void keyboardWillShow(const pf::Notification& notification);
    void keyboardWillHide();
    void reloadTableViewHeaderViewSubviews();
    void applyType();
    void requestImage();
    void requestData();
    void restartRequestData();
    std::shared_ptr<RepostiPadCommentCell> creatLunTanCommentCellWithInfo(const pf::Value& record);
    void reportCommentAtRow(size_t row);
    void openUserPageAtRow(size_t row);
    void openUserPage(const pf::Value& dic);
    void slideIn(const std::shared_ptr<pf::View>& view);
    // Overrides the base's toast; panelToast is a separate helper.
    void toast(const std::string& text) override;
    void panelToast(const std::string& text);

    // Starts as an empty object, so lookups made before the opener sets a record run against no
    // keys at all.
    pf::Value m_dataDictionary = pf::Value::object();
    int m_type = 0;
    std::weak_ptr<QBIPadLuntanDetailViewControllerDelegate> m_delegate;
    std::weak_ptr<QBHudongViewController_iPad> m_hudong;
    ImageTapBlock m_imageTap;

    // Starts at one page, kPageSize.
    int m_requestSize = kPageSize;
    int m_reportCommentIndex = -1;
    EmojiKeyboardSwitch m_emoji;
    bool m_dismissing = false;

    std::shared_ptr<pf::View> m_infoBottomView;
    std::shared_ptr<pf::View> m_topBarView;
    std::shared_ptr<pf::View> m_infoBgView;
    std::shared_ptr<pf::View> m_textBgView;
    std::shared_ptr<pf::View> m_textViewBgView;
    std::shared_ptr<pf::Button> m_facebtn;
    std::shared_ptr<pf::View> m_tableViewHeaderView;
    std::shared_ptr<pf::ImageView> m_avatarView;
    std::shared_ptr<pf::Button> m_avatarButton;
    std::shared_ptr<pf::Label> m_xihuanCountLabel;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::Button> m_likeBtn;
    std::shared_ptr<pf::ImageView> m_likeImageView;
    std::shared_ptr<pf::Label> m_likeLabel;
    std::shared_ptr<pf::Button> m_sixinBtn;
    std::shared_ptr<pf::ImageView> m_sixinImageView;
    std::shared_ptr<pf::Label> m_sixinLabel;
    std::shared_ptr<pf::ImageView> m_editImageView;
    std::shared_ptr<pf::View> m_ccdView;
    std::shared_ptr<pf::View> m_mvcView;
    // Held strongly, so each child screen lives as long as the panel; in particular one report
    // form serves every report made from it.
    std::shared_ptr<WDDirectMessagesViewController> m_conversation;
    std::shared_ptr<QBOtherPersonalCenterViewController> m_userPage;
    std::shared_ptr<QBIPadLuntanReportViewController> m_report;
};
