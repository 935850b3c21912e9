/*
 * A phone view controller that shows one content item and takes callbacks from several sources:
 * the service manager, the web view, the video comment table and its pull-to-refresh header, the
 * microblog manager, the share sheet, raw HTTP requests, the comment text views, action sheets and
 * repost cells. Every callback lands on this one object, so they all read and write the same
 * fields (item flags, font size, comment counts and lists, in-flight requests). Instances come
 * from the static initWithNibName factory with an Item. The public accessors give read-only views
 * of that state, and only the share image has a public setter.
 */
#pragma once
// The phone screen of one content item: a news article, poem or other item as an HTML page
// with an adjustable font size, or a video (a video item, or a special-theme video record)
// as a picture header with a play button above the video's comment list. Its bar's right
// button opens the share sheet.
//
// Links in the article load in place only for http, https and about; a tapped link holding
// "http://" opens the in-app browser; any other scheme is refused.
#include "account/QBShareViewDelegate.h"
#include "account/QBSinaWeiboManagerDelegate.h"
#include "content/phone/ArticleFontSize.h"
#include "content/phone/ArticleShare.h"
#include "content/phone/RepostCommentCellDelegate.h"
#include "data/ColumnInfo.h"
#include "data/QBContentItem.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewDelegate.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;
class QBRequesFailedView;
class QBSinaWeiboManager;
class QBVideoPlayerViewController;
class RepostCommentCell;

// The bases are public, so any of these delegate interfaces can be handed a pointer to this
// controller. Each override below comes from one of them.
class QBNewsDetailViewController : public pf::ViewController,
                                   public QBServiceManagerDelegate,
                                   public pf::WebViewDelegate,
                                   public pf::TableViewDataSource,
                                   public pf::TableViewDelegate,
                                   public NIVRefreshTableDelegate,
                                   public QBSinaWeiboManagerDelegate,
                                   public QBShareViewDelegate,
                                   public pf::HttpRequestDelegate,
                                   public pf::TextViewDelegate,
                                   public pf::ActionSheetDelegate,
                                   public RepostCommentCellDelegate {
public:
    // The layout name this screen is built from. It is a compile-time constant, so every instance
    // shares it.
    static constexpr const char* kLayoutName = "QBNewsDetailViewController_iPhone";
    // This is the same pointer as ArticleFontSize::kKey, not a copy of its text, so any change
    // made there also applies here.
    static constexpr const char* kFontSizeKey = ArticleFontSize::kKey;
    static constexpr const char* kScriptName = "NewsForIPhoneStyle";
    static constexpr const char* kCellularText = "您现在使用的是3G网络建议在Wifi下观看，土豪请随意";
    // An alias of ArticleShare::kNoWeChatText, so this screen and ArticleShare always show the
    // same text.
    static constexpr const char* kNoWeChatText = ArticleShare::kNoWeChatText;
    static constexpr const char* kWeiboLoginText = "您需要登录新浪微博才能分享";
    // Used as m_fontSize's starting value. With the font steps declared below, sizes go from 15 up
    // to 20, 25 and 30 (30 is not below 30, so it stops there) or down to 10 (10 is below 11).
    // That gives five reachable sizes.
    static constexpr int kDefaultFontSize = 15;
    static constexpr double kVideoPictureHeight = 260;
    static constexpr double kVideoBandHeight = 55;
    // Comment request and sheet tags.
    static constexpr int kPostTag = 1;
    // The tags are distinct small integers. They only need to differ from each other within their
    // own group: request tags go to startRequest, and sheet tags are compared in
    // actionSheetDidDismissWithButtonIndex.
    static constexpr int kCommentPageTag = 2;
    static constexpr int kReportTag = 3;
    static constexpr int kReportSheetTag = 7;
    static constexpr int kDeleteSheetTag = 8;

    // What the screen may be opened with.
    using Item = std::variant<QBContentItem, ColumnInfo>;

    // The base constructor needs a Token. Callers outside the class are expected to go through
    // initWithNibName, which hands back shared ownership.
    explicit QBNewsDetailViewController(Token token) : pf::ViewController(token) {}
    ~QBNewsDetailViewController() override;
    // Takes the Item by value, so the caller's item is left untouched. It returns a shared_ptr,
    // which matches the weak_ptr the microblog slot keeps.
    static std::shared_ptr<QBNewsDetailViewController> initWithNibName(const std::string& nibName, Item item);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Building.
    void loadSubViews();
    void loadNewsStyleView();
    void loadVideoPlayBackgroundView();

    // Requests.
    void getDescription();
    // This reply path carries a parsed pf::Value. The raw pf::HttpRequest callbacks declared
    // further down are separate and arrive with the request object itself.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;
    // Comments: the list screen (news layout), the inline list (video layout), the bar.
    void getVideoComments();
    void commentButtonClick();
    void sendCommentButtonClick();
    // The button entry and the actual delete take the same int id. m_toDeleteCommentID is the
    // single slot that can hold an id between the two, so only one pending delete can be
    // remembered at a time.
    void deleteCommentButtonClick(int commentID);
    void deleteCommentWithCommentID(int commentID);
    void commentsCountDidChanged(const pf::Notification& notification);
    void tapInTableView();
    void refreshDone();
    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::TextViewDelegate
    bool textViewShouldBeginEditing(pf::TextView& textView) override;
    void textViewDidChange(pf::TextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::TextView& textView, pf::TextRange range,
                                         const std::string& replacement) override;
    // pf::ActionSheetDelegate
    void actionSheetDidDismissWithButtonIndex(pf::ActionSheet& actionSheet, int buttonIndex) override;
    // RepostCommentCellDelegate
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;

    void showLoadingView();
    void hideLoadingView();
    void showRequestFailedView();
    void hideRequestFailedView();

    // Font steps of the bar's control: larger below 30, smaller from 11, by 5, kept.
    void changeBigFont();
    void changeSmallFont();

    // Video.
    void playButtonClick();
    // Share sheet.
    void showShareView();
    void shareViewDidSelecteWithButtonIndex(QBShareView& shareView, int buttonIndex) override;
    void showSinaWeiboLoginAlertView();

    // "iscenter" with "YES" and "NO".
    void cent();
    void uncent();

    // pf::WebViewDelegate
    void webViewDidFinishLoad(pf::WebView& webView) override;
    bool webViewShouldStartLoadWithRequest(pf::WebView& webView, const pf::UrlRequest& request,
                                           pf::WebViewNavigationType navigationType) override;
    // QBSinaWeiboManagerDelegate
    void sinaweiboLoginSuccess() override;
    void sinaweiboLoginFailed() override;
    void sinaweiboShareSuccess() override;
    void sinaweiboShareFailed() override;
    // The video's comment list.
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // The int direction is passed straight from the refresh header. This declaration does not give
    // its values any meaning.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;

    // What the screen holds.
    int itemID() const { return m_itemID; }
    int fontSize() const { return m_fontSize; }
    const std::string& commentCount() const { return m_commentCount; }
    // The item's count as this screen knows it: the received one, with its posts and deletes.
    int runningCommentCount() const { return m_runningCount; }
    // The id that names the item's comment thread.
    int commentContentID() const;
    int page() const { return m_page; }
    bool isCommentClick() const { return m_isCommentClick; }
    int commentNumber() const { return m_commentNumber; }
    // Returned by const reference: callers see the live vector, and any reference or iterator they
    // keep is affected whenever the vector changes.
    const std::vector<pf::Value>& videoCommentsArray() const { return m_videoCommentsArray; }
    const std::vector<std::shared_ptr<RepostCommentCell>>& cellArray() const { return m_cellArray; }
    // Counts the entries currently held in m_requests, so it tracks whatever startRequest and
    // takeRequest leave behind.
    size_t runningRequestCount() const { return m_requests.size(); }
    bool hasVideo() const { return m_hasVideo; }
    bool iscolumn() const { return m_iscolumn; }
    bool isvideo() const { return m_isvideo; }
    bool webViewIsLoadFinish() const { return m_webViewIsLoadFinish; }
    const std::string& newsHTMLString() const { return m_newsHTMLString; }
    // "news", "video", "poem" or "other".
    const std::string& pageKeyWord() const { return m_pageKeyWord; }
    // The share link and the title every share sends.
    std::string shareURL() const;
    std::string shareTitle() const;
    const pf::ImagePtr& toShareImage() const { return m_toShareImage; }
    // Takes the image by value and moves it in, so a caller passing a temporary copies nothing.
    // The previously held image is released by the assignment.
    void setToShareImage(pf::ImagePtr image) { m_toShareImage = std::move(image); }

    // These accessors return const references to owned shared_ptrs. Each reference stays valid as
    // long as the controller lives, and it reflects any later reassignment of the member.
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }
    const std::shared_ptr<pf::Label>& newsTitleLabel() const { return m_newsTitleLabel; }
    const std::shared_ptr<pf::Label>& newsCommentCountLabel() const { return m_newsCommentCountLabel; }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::View>& videoBottomView() const { return m_videoBottomView; }
    const std::shared_ptr<pf::View>& commentView() const { return m_commentInputView; }
    const std::shared_ptr<pf::ImageView>& commentImageView() const { return m_commentImageView; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return m_commentLabel; }
    const std::shared_ptr<pf::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<pf::Button>& sendCommentButton() const { return m_sendButton; }
    const std::shared_ptr<pf::Button>& videoSendCommentButton() const { return m_videoSendButton; }
    const std::shared_ptr<pf::TextView>& newsCommentTextView() const { return m_newsCommentTextView; }
    const std::shared_ptr<pf::TextView>& videoCommentTextView() const { return m_videoCommentTextView; }
    const std::shared_ptr<pf::TextView>& newsPromptTextView() const { return m_newsPromptTextView; }
    const std::shared_ptr<pf::TextView>& videoPromptTextView() const { return m_videoPromptTextView; }
    const std::shared_ptr<QBLoadingView>& deletingView() const { return m_deletingView; }
    const std::shared_ptr<pf::ImageView>& videoPictureView() const { return m_videoPictureView; }
    const std::shared_ptr<pf::TableView>& videoCommentsTableView() const { return m_videoCommentsTableView; }
    const std::shared_ptr<QBVideoPlayerViewController>& videoPlayerViewController() const {
        return m_videoPlayerViewController;
    }

private:
    // Takes the same variant that m_item holds. Which alternative it contains decides which layout
    // and flags apply.
    void applyKind(const Item& item);
    void buildLayout();
    void observeNotifications();
    void toast(const std::string& text);
    void play();
    // A size of the article's text, once the page has loaded.
    void changeFontSize(std::optional<int> size);
    std::string videoAddress() const;
    void keyboardMoved(const pf::Notification& notification, int kind);
    // Paired with takeRequest, which takes a reference and reports through its bool whether it
    // knew the request. This lets the raw callbacks tell their own requests apart from ones they
    // do not recognise.
    void startRequest(const std::shared_ptr<pf::HttpRequest>& request, int tag);
    bool takeRequest(pf::HttpRequest& request);
    void commentsArrived(const pf::Value& reply);
    void postAnswered(const pf::Value& reply);
    void showReportSheet(int commentID);
    void setPromptShown(bool shown);
    // Both return shared_ptr by value, handing the caller its own reference to whichever view is
    // chosen.
    std::shared_ptr<pf::TextView> activeTextView() const;
    std::shared_ptr<pf::View> activeBar() const;

    // Declared with no initializer, so before assignment it default-constructs its first
    // alternative, a QBContentItem.
    Item m_item;
    int m_itemID = 0;
    // Starts at kDefaultFontSize and is exposed through fontSize(). The font-step methods move it
    // in steps of 5 between 10 and 30.
    int m_fontSize = kDefaultFontSize;
    // Starts at 1 rather than 0. It is the paging value exposed by page().
    int m_page = 1;
    // Kept as text as received, next to the int m_runningCount. The two are separate fields, and
    // nothing in this header makes them agree.
    std::string m_commentCount = "0";
    std::string m_pageKeyWord = "other";
    std::string m_newsHTMLString;
    bool m_hasVideo = false;
    bool m_iscolumn = false;
    bool m_isvideo = false;
    bool m_webViewIsLoadFinish = false;
    // Empty until set. It is distinct from m_hasVideo and m_isvideo, which are plain flags that
    // all start false.
    std::optional<QBVideo> m_video;
    // Holds a ColumnInfo apart from m_item, which may itself carry one.
    std::optional<ColumnInfo> m_column;
    pf::ImagePtr m_toShareImage;
    int m_runningCount = 0;
    bool m_isLoading = false;
    bool m_isCommentClick = false;
    // Both start at -1, a value that is not a valid row index, while 0 would be one.
    // commentNumber() exposes the second.
    int m_commentIndex = -1;
    int m_commentNumber = -1;
    // One slot each for a report target and a delete target. A second request of the same kind
    // overwrites the first before it is acted on.
    int m_toReportCommentID = 0;
    int m_toDeleteCommentID = 0;
    // Holds the video comments as pf::Value entries. The table reads its row count and row
    // contents from here and from m_cellArray.
    std::vector<pf::Value> m_videoCommentsArray;
    // Holding the cells by shared_ptr keeps each one alive for as long as it sits in this vector,
    // independent of the table's own reuse.
    std::vector<std::shared_ptr<RepostCommentCell>> m_cellArray;
    // Holding each request by shared_ptr keeps it alive while it is in this vector. The raw
    // callbacks receive it by reference only, so this vector is what owns it.
    std::vector<std::shared_ptr<pf::HttpRequest>> m_requests;

    // The views and managers below are owned through shared_ptr and exposed read-only by the
    // accessors above. The two microblog slots that follow are weak_ptrs, so they keep neither the
    // manager nor this controller alive.
    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_deletingView;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<pf::Label> m_newsTitleLabel;
    std::shared_ptr<pf::Label> m_newsSourceLabel;
    std::shared_ptr<pf::Label> m_newsDateLabel;
    std::shared_ptr<pf::View> m_separatorLine;
    std::shared_ptr<pf::WebView> m_webView;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::View> m_videoBottomView;
    std::shared_ptr<pf::View> m_commentInputView;
    std::shared_ptr<pf::Button> m_commentButton;
    std::shared_ptr<pf::Button> m_sendButton;
    std::shared_ptr<pf::Button> m_videoSendButton;
    std::shared_ptr<pf::Label> m_newsCommentCountLabel;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::TextView> m_newsCommentTextView;
    std::shared_ptr<pf::TextView> m_newsPromptTextView;
    std::shared_ptr<pf::TextView> m_videoCommentTextView;
    std::shared_ptr<pf::TextView> m_videoPromptTextView;
    std::shared_ptr<pf::ImageView> m_commentImageView;
    std::shared_ptr<pf::Label> m_commentLabel;
    std::shared_ptr<pf::ImageView> m_videoPictureView;
    std::shared_ptr<pf::TableView> m_videoCommentsTableView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_refreshHeaderView;
    std::shared_ptr<QBVideoPlayerViewController> m_videoPlayerViewController;
    // The microblog manager this screen made itself the delegate of, and the pointer it set,
    // so that going away clears the slot only while it still holds this screen.
    std::weak_ptr<QBSinaWeiboManager> m_weiboManager;
    std::weak_ptr<QBSinaWeiboManagerDelegate> m_asWeiboDelegate;
};
