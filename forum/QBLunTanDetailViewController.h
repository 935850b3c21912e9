/*
 * Declares the detail screen built on TopicThreadScreen<RepostCommentCell>. It also acts as the
 * share, Weibo login and post-edit delegate. The base screen's hooks for sending, loading more,
 * reloading from the first page and rebuilding the header are routed to this class's own
 * sendComment, requestCommentList, restartCommentList and setHeaderViewInfo. The topic record in
 * m_infoDictionary is the one piece of state both sides use; the base reads it through
 * topicRecord. The view getters expose the header, reply bar and list views to other code.
 */
#pragma once
// The phone page of one forum topic: a header drawn from the topic record, its comments 20
// a page with pull-down and load-more, and a reply bar with an emoji keyboard. Only one
// comment page is asked for at a time.
#include "account/QBShareViewDelegate.h"
#include "account/QBSinaWeiboManagerDelegate.h"
#include "content/phone/RepostCommentCell.h"
#include "forum/QBLunTanPostViewController.h"
#include "forum/TopicShare.h"
#include "forum/TopicThreadScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "widgets/EmojiKeyboardSwitch.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {
class GestureRecognizer;
} // namespace pf
class QBNavgationbar;

// Rows are RepostCommentCell. The base calls the protected overrides below for its list and reply
// bar work, and a row's comment button reports through
// repostCommentCellCommentButtonDidClickWithReuseIdentifier.
class QBLunTanDetailViewController : public TopicThreadScreen<RepostCommentCell>,
                                     public QBShareViewDelegate,
                                     public QBSinaWeiboManagerDelegate,
                                     public QBLunTanPostViewControllerDelegate {
public:
    // QBLunTanMeViewController passes this name to initWithNibName when it opens a topic from its
    // list.
    static constexpr const char* kLayoutName = "QBLunTanDetailViewController";
    static constexpr double kBarHeight = 44;
    static constexpr double kKeyboardDuration = 0.3;

    explicit QBLunTanDetailViewController(Token token) : TopicThreadScreen(token) {}
    static std::shared_ptr<QBLunTanDetailViewController> initWithNibName(const std::string& nibName);

    // The topic entry; the page writes its like count and state into it.
    const pf::Value& infoDictionary() const { return m_infoDictionary; }
    // Takes the record by value and moves it in. The list screen calls this before pushing the
    // page, so topicRecord returns this record from then on.
    void setInfoDictionary(pf::Value value) { m_infoDictionary = std::move(value); }
    // 1 when the record comes from the message centre (avatar under "topicuserimgurl").
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    // 1 when opened from the user's published topics.
    int fabiaotType() const { return m_fabiaotType; }
    void setFabiaotType(int value) { m_fabiaotType = value; }
    // The row the topic stood in.
    int editnumber() const { return m_editnumber; }
    void setEditnumber(int value) { m_editnumber = value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setHeaderViewInfo();
    void requestCommentList();
    // Drops a running page request and asks for `page`.
    void restartCommentList();
    void sendComment();
    void biaoqingBtnClick();
    void backButtonClick();
    // The actions the header and rows offer.
    void sixinBtnClick();
    void likeBtnClick();
    void shareButtonClick();
    // A row's delete button: the sheet for the comment with that id.
    void deleteCommentButtonClick(int commentID);
    // A row's report button: the reason sheet for the comment with that id.
    void reportComment(int commentID);
    void openUserPage(const pf::Value& record);
    void longPressToDo(pf::GestureRecognizer& press);

    // QBShareViewDelegate
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;
    // QBSinaWeiboManagerDelegate
    void sinaweiboLoginSuccess() override;
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;
    void sinaweiboShareSuccess() override;
    void sinaweiboShareFailed() override;
    // QBLunTanPostViewControllerDelegate: re-reads the edited topic.
    void lunTanPostDidEdit(QBLunTanPostViewController& controller, const std::string& title, const std::string& content,
                           const std::string& time, const pf::ImagePtr& image) override;
    // pf::ActionSheetDelegate
    void actionSheetDidDismissWithButtonIndex(pf::ActionSheet& sheet, int buttonIndex) override;
    // Starts at -1, a value no row index takes.
    int reportCommentIndex() const { return m_reportCommentIndex; }

    // RepostCommentCellDelegate
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;

    int commentNumber() const { return m_commentNumber; }
    // m_table, m_commentTextView and m_sendBtn are not declared in this class; these getters
    // return members of the base screen.
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& tableViewHeaderView() const { return m_tableViewHeaderView; }
    const std::shared_ptr<pf::Label>& xihuanCountLabel() const { return m_xihuanCountLabel; }
    const std::shared_ptr<pf::Label>& headerCommentLabel() const { return m_headerCommentLabel; }
    const std::shared_ptr<pf::Label>& dateTimeLabel() const { return m_dateTimeLabel; }
    const std::shared_ptr<pf::ImageView>& headerImageView() const { return m_headerImageView; }
    const std::shared_ptr<pf::ImageView>& likeImageView() const { return m_likeImageView; }
    const std::shared_ptr<pf::ImageView>& sixinImageView() const { return m_sixinImageView; }
    const std::shared_ptr<pf::Button>& likeButton() const { return m_likeButton; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextView>& commetTextView() const { return m_commentTextView; }
    const std::shared_ptr<pf::View>& commentView() const { return m_commentView; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<pf::Button>& sendBtn() const { return m_sendBtn; }
    const std::shared_ptr<pf::Button>& biaoqingBtn() const { return m_biaoqingBtn; }
    const std::shared_ptr<pf::View>& occlusionView() const { return m_occlusionView; }

protected:
    void showLoginPrompt() override;
    // The base reply bar's send action ends in sendComment.
    void sendTyped() override { sendComment(); }
    // Load-more always asks for the next page through requestCommentList. A pull-down goes through
    // restartCommentList, so any page request still running is dropped first.
    void loadMore() override { requestCommentList(); }
    void reloadFromFirstPage() override { restartCommentList(); }
    void prepareRow(RepostCommentCell& row, size_t index) override;
    // sendAnswered and reportAnswered take an optional reply, so each must handle the empty case
    // as well as a server answer.
    void sendAnswered(const std::optional<pf::Value>& reply) override;
    void reportAnswered(const std::optional<pf::Value>& reply) override;
    void appendRows(const pf::Value& records) override;
    // The base reads the topic through this, so the like counts and states written into
    // m_infoDictionary are what it sees.
    const pf::Value& topicRecord() const override { return m_infoDictionary; }
    void rebuildTopicHeader() override { setHeaderViewInfo(); }

private:
    void buildLayout();
    void loadSubviews();
    void observeKeyboard();
    void keyboardMoved(const pf::Notification& notification, int kind);
    void startPicture();
    // Overrides the base's toast, so messages from the base use this page's own display.
    void toast(const std::string& text) override;
    void weiboToast(TopicShare::WeiboResult result);
    void dropWeiboDelegate();
    void postCenter(const char* value);
    double listHeight() const;

    // Starts as an empty object rather than null, so reads before setInfoDictionary see an object
    // with no keys.
    pf::Value m_infoDictionary = pf::Value::object();
    int m_type = 0;
    int m_fabiaotType = 0;
    int m_editnumber = 0;
    // Comments asked for per request.
    int m_requestDataSize = 20;
    int m_commentNumber = -1;
    EmojiKeyboardSwitch m_emoji;
    int m_reportCommentIndex = -1;
    std::shared_ptr<pf::ActionSheet> m_reportSheet;
    std::shared_ptr<pf::ActionSheet> m_deleteSheet;

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::View> m_tableViewHeaderView;
    std::shared_ptr<pf::ImageView> m_headerImageView;
    std::shared_ptr<pf::Button> m_headImageButton;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_dateTimeLabel;
    std::shared_ptr<pf::Label> m_xihuanCountLabel;
    std::shared_ptr<pf::Label> m_headerCommentLabel;
    std::shared_ptr<pf::ImageView> m_likeImageView;
    std::shared_ptr<pf::ImageView> m_sixinImageView;
    std::shared_ptr<pf::Button> m_likeButton;
    std::shared_ptr<pf::TextView> m_descriptionTextView;
    std::shared_ptr<pf::View> m_lineView;
    std::shared_ptr<pf::View> m_bottomLineView;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::View> m_commentView;
    std::shared_ptr<pf::ImageView> m_commentIamgeView;
    std::shared_ptr<pf::Label> m_commentLabel;
    std::shared_ptr<pf::Button> m_biaoqingBtn;
    std::shared_ptr<pf::View> m_occlusionView;
};
