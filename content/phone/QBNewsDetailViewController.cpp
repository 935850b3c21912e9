/*
 * Shows one content item: an article in a web view with a comment count, or a video or theme video
 * with a playable header and an inline, paged comment list. initWithNibName reads the item's kind,
 * id and count through applyKind; viewDidLoad then builds the views and fetches either the article
 * body through the service manager or the first comment page over HTTP. HTTP requests are kept in
 * m_requests until answered and dispatched by address suffix, method and tag. The bottom comment
 * bar, its prompt and send button are chosen by m_hasVideo everywhere. The destructor detaches
 * every delegate it set.
 */
#include "content/phone/QBNewsDetailViewController.h"

#include "content/phone/ArticleFontSize.h"
#include "content/phone/ArticleShare.h"
#include "content/phone/IsCenterNotice.h"
#include "content/phone/QBCommentRules.h"
#include "content/phone/QBFollowUpViewController.h"
#include "content/phone/RepostCommentCell.h"
#include "data/QBServiceRequests.h"
#include "widgets/ReplyTexts.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaNotifications.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/UrlRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "shell/AppDelegate.h"
#include "widgets/BookShopController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QZAlertView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kDetailBackPicture = "user_iphone_back";
constexpr const char* kDetailRightPicture = "nav_right_button";
constexpr const char* kDetailUserPlaceholder = "user_header_default.png";
constexpr double kDetailKeyboardDuration = 0.3;
constexpr double kDetailTitleGap = 12; // between the bar and the article's title
// What a keyboard notification told.
enum DetailKeyboardEvent { kDetailKeyboardShow, kDetailKeyboardChange, kDetailKeyboardHide };

// On the pad the screen is treated as a fixed 1024 by 768 landscape.
double detailWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double detailHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }
bool detailFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
// Vertical sizes are cut by 20 points before system 7.0 and by nothing from 7.0 on.
double beforeSeven() { return detailFromSeven() ? 0 : 20; }

// The three texts of an article kind, by the item's class.
struct ArticleFields {
    std::string title;
    std::string author;
    std::string date;
    bool isNews = false;
};

// A video item or an empty pointer leaves every text empty and isNews false.
ArticleFields articleFields(const QBContentItem& item) {
    ArticleFields f;
    if (auto* n = std::get_if<std::shared_ptr<QBNews>>(&item); n && *n) {
        f = {(*n)->newsTitle, (*n)->newsAuthor, (*n)->newsDate, true};
    } else if (auto* p = std::get_if<std::shared_ptr<QBPoem>>(&item); p && *p) {
        f = {(*p)->poemTitle, (*p)->poemAuthors, (*p)->poemDate, false};
    } else if (auto* i = std::get_if<std::shared_ptr<QBItem>>(&item); i && *i) {
        f = {(*i)->itemTitle, (*i)->itemAuthor, (*i)->itemDate, false};
    }
    return f;
}

} // namespace

QBNewsDetailViewController::~QBNewsDetailViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    // Comment answers must reach nobody once the screen is gone.
    for (const auto& request : m_requests) {
        request->setDelegate({});
        request->cancel();
    }
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
    // A later microblog result must not reach a screen that is gone.
    if (auto weibo = m_weiboManager.lock()) {
        const auto current = weibo->delegate();
        // Two weak pointers are the same owner exactly when neither orders before the other. The
        // shared manager's delegate is cleared only if it still points at this screen, so a newer
        // screen that took it over keeps it.
        const bool isThis = !current.owner_before(m_asWeiboDelegate) && !m_asWeiboDelegate.owner_before(current);
        if (isThis) weibo->setDelegate({});
    }
    if (m_webView) m_webView->setDelegate({});
}

// applyKind must run before m_item is moved from, and it sets the count text that the running
// count is parsed from ("12" gives 12).
std::shared_ptr<QBNewsDetailViewController> QBNewsDetailViewController::initWithNibName(const std::string& nibName,
                                                                                        Item item) {
    auto c = pf::ViewController::fromLayout<QBNewsDetailViewController>(nibName);
    c->m_fontSize = kDefaultFontSize;
    c->m_page = 1;
    c->applyKind(item);
    c->m_runningCount = static_cast<int>(pf::integer(pf::Value(c->m_commentCount)));
    c->m_item = std::move(item);
    c->m_serviceManager = QBServiceManager::create();
    // The screen is already shared here, so the manager can hold it as its delegate.
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    c->observeNotifications();
    return c;
}

void QBNewsDetailViewController::applyKind(const Item& item) {
    // A theme video sets every video flag and uses its own id; the content branches below are
    // skipped.
    if (const auto* column = std::get_if<ColumnInfo>(&item)) {
        m_itemID = column->spvid;
        m_commentCount = "0"; // a theme video carries no count
        m_hasVideo = true;
        m_iscolumn = true;
        m_column = *column;
        m_pageKeyWord = "other";
        return;
    }
    // Only the column alternative returned above, so the item must hold content here.
    const QBContentItem& content = std::get<QBContentItem>(item);
    if (auto* n = std::get_if<std::shared_ptr<QBNews>>(&content); n && *n) {
        m_itemID = (*n)->newsID;
        m_commentCount = (*n)->commentCount;
        m_pageKeyWord = "news";
    } else if (auto* v = std::get_if<std::shared_ptr<QBVideo>>(&content); v && *v) {
        m_itemID = (*v)->videoID;
        m_commentCount = (*v)->commentCount;
        m_hasVideo = true;
        m_isvideo = true;
        // The video is copied, so m_video outlives the item's pointer.
        m_video = **v;
        m_pageKeyWord = "video";
    } else if (auto* p = std::get_if<std::shared_ptr<QBPoem>>(&content); p && *p) {
        m_itemID = (*p)->poemID;
        m_commentCount = (*p)->commentCount;
        m_pageKeyWord = "poem";
    } else if (auto* i = std::get_if<std::shared_ptr<QBItem>>(&content); i && *i) {
        m_itemID = (*i)->itemID;
        m_commentCount = (*i)->commentCount;
        m_pageKeyWord = "other";
    }
}

// Each observer is keyed on this screen and removed in the destructor; every handler that reaches
// the screen captures it weakly and does nothing once it is gone.
void QBNewsDetailViewController::observeNotifications() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    auto self = std::static_pointer_cast<const void>(sharedSelf<QBNewsDetailViewController>());
    // Movie events only tell the app delegate whether playback is finished; they never touch the
    // screen.
    auto setPlayFinished = [](bool finished) {
        if (auto app = AppDelegate::shared()) app->setPlayFinished(finished);
    };
    center.addObserver(self, pf::kMovieControllerWillExitFullscreenNotification,
                       [setPlayFinished](const pf::Notification&) { setPlayFinished(true); });
    center.addObserver(self, pf::kMovieControllerDidEnterFullscreenNotification,
                       [setPlayFinished](const pf::Notification&) { setPlayFinished(false); });
    center.addObserver(self, pf::kMoviePlayerPlaybackDidFinishNotification,
                       [setPlayFinished](const pf::Notification&) { setPlayFinished(true); });
    center.addObserver(self, QBCommentRules::kCountNotification, [weak](const pf::Notification& n) {
        if (auto s = weak.lock()) s->commentsCountDidChanged(n);
    });
    // Builds one handler for each keyboard event, tagged with its kind for keyboardMoved.
    auto keyboard = [weak](int kind) {
        return [weak, kind](const pf::Notification& n) {
            if (auto s = weak.lock()) s->keyboardMoved(n, kind);
        };
    };
    center.addObserver(self, pf::Keyboard::kWillShowNotification, keyboard(kDetailKeyboardShow));
    center.addObserver(self, pf::Keyboard::kWillChangeFrameNotification, keyboard(kDetailKeyboardChange));
    center.addObserver(self, pf::Keyboard::kWillHideNotification, keyboard(kDetailKeyboardHide));
    // The texts are string literals, so keeping their pointers in the handlers is lasting.
    auto toastOn = [weak](const char* text) {
        return [weak, text](const pf::Notification&) {
            if (auto s = weak.lock()) s->toast(text);
        };
    };
    center.addObserver(self, QBSinaWeiboManager::kLoginFailedNotification, toastOn("微博登录失败"));
    center.addObserver(self, QBSinaWeiboManager::kUserNameFailedNotification, toastOn("微博登录失败"));
    center.addObserver(self, QBSinaWeiboManager::kShareFailedNotification, toastOn("微博分享失败"));
    center.addObserver(self, QBSinaWeiboManager::kShareSuccessNotification, toastOn("微博分享成功"));
    // A fetched microblog name is stored for the user without involving the screen.
    center.addObserver(self, QBSinaWeiboManager::kUserNameSuccessNotification, [](const pf::Notification& n) {
        WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(n.object, "name")));
    });
}

// MARK: Building

// The views of the layout file.
void QBNewsDetailViewController::buildLayout() {
    const double w = detailWidth();
    const double h = detailHeight();
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(QBUtil::colorWithRed(250, 248, 247));
    // The title frame is moved again later: down 20 on system 7.0 or later, then below the bar for
    // articles.
    m_newsTitleLabel = pf::Label::create({15, 40, w - 30, 30});
    m_newsTitleLabel->setName("newsTitleLabel");
    m_newsTitleLabel->setFont(pf::Font::systemFont(20));
    m_newsTitleLabel->setNumberOfLines(0);
    m_newsTitleLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    root->addSubview(m_newsTitleLabel);
    m_separatorLine = pf::View::create({15, 80, w - 30, 1});
    m_separatorLine->setBackgroundColor(QBUtil::colorWithRed(220, 210, 208));
    root->addSubview(m_separatorLine);

    // A bar: the text view with its prompt laid over it, then the send button.
    auto makeBar = [&](const char* name, double fieldWidth, std::shared_ptr<pf::TextView>& field,
                       std::shared_ptr<pf::TextView>& prompt, std::shared_ptr<pf::Button>& send) {
        auto bar = pf::View::create({0, h - 44, w, 44});
        bar->setName(name);
        bar->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
        field = pf::TextView::create({10, 7, fieldWidth, 30});
        field->setFont(pf::Font::systemFont(15));
        field->setAccessibilityLabel("评论输入框");
        bar->addSubview(field);
        // The prompt sits exactly over the field and takes no touches, so taps reach the field;
        // setPromptShown hides it once text exists.
        prompt = pf::TextView::create({10, 7, fieldWidth, 30});
        prompt->setText("写跟帖");
        prompt->setFont(pf::Font::systemFont(15));
        prompt->setTextColor(QBUtil::colorWithRed(163, 163, 163));
        prompt->setBackgroundColor(pf::Color::clear());
        prompt->setEditable(false);
        prompt->setUserInteractionEnabled(false);
        bar->addSubview(prompt);
        send = pf::Button::create(pf::ButtonType::Custom, {w - 60, 7, 50, 30});
        send->setTitle("发送");
        send->setTitleColor(QBUtil::colorWithRed(163, 163, 163));
        bar->addSubview(send);
        return bar;
    };
    // The article field is 140 points shorter than the screen to leave room for its count label
    // and thread button; the video field is 120 shorter.
    m_bottomView = makeBar("bottomView", w - 140, m_newsCommentTextView, m_newsPromptTextView, m_sendButton);
    m_videoBottomView =
        makeBar("videoBottomView", w - 120, m_videoCommentTextView, m_videoPromptTextView, m_videoSendButton);
    m_newsCommentCountLabel = pf::Label::create({w - 125, 12, 60, 20});
    m_newsCommentCountLabel->setName("newsCommentCountLabel");
    m_newsCommentCountLabel->setFont(pf::Font::systemFont(13));
    m_newsCommentCountLabel->setTextColor(QBUtil::colorWithRed(146, 137, 135));
    m_newsCommentCountLabel->setBackgroundColor(pf::Color::clear());
    m_bottomView->addSubview(m_newsCommentCountLabel);
    // The button is laid over the count label, so tapping the count opens the full thread.
    m_commentButton = pf::Button::create(pf::ButtonType::Custom, {w - 125, 7, 60, 30});
    m_commentButton->setName("commentButton");
    m_commentButton->setAccessibilityLabel("跟帖");
    m_bottomView->addSubview(m_commentButton);
    m_commentCountLabel = pf::Label::create({w - 105, 12, 40, 20});
    m_commentCountLabel->setName("commentCountLabel");
    m_commentCountLabel->setFont(pf::Font::systemFont(13));
    m_commentCountLabel->setTextColor(QBUtil::colorWithRed(146, 137, 135));
    m_commentCountLabel->setBackgroundColor(pf::Color::clear());
    m_videoBottomView->addSubview(m_commentCountLabel);

    // The reply preview.
    m_commentInputView = pf::View::create({0, h, w, 60});
    m_commentInputView->setName("commentInputView");
    m_commentInputView->setBackgroundColor(QBUtil::colorWithRed(250, 248, 247));
    m_commentImageView = pf::ImageView::create({15, 12, 36, 36});
    m_commentImageView->setName("commentImageView");
    m_commentInputView->addSubview(m_commentImageView);
    m_commentLabel = pf::Label::create({60, 8, w - 75, 44});
    m_commentLabel->setName("commentLabel");
    m_commentLabel->setFont(pf::Font::systemFont(14));
    m_commentLabel->setNumberOfLines(2);
    m_commentLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    m_commentInputView->addSubview(m_commentLabel);
}

void QBNewsDetailViewController::viewDidLoad() {
    // buildLayout must come first, because loadSubViews and the fetches use the views it creates.
    buildLayout();
    loadSubViews();
    if (m_hasVideo) getVideoComments();
    else getDescription();
}

void QBNewsDetailViewController::loadSubViews() {
    const double w = detailWidth();
    const double h = detailHeight();
    auto root = view();
    m_loadingView = QBLoadingView::initWithTitleText("加载中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
    m_deletingView = QBLoadingView::initWithTitleText("删除中...");
    m_deletingView->setHidden(true);
    root->addSubview(m_deletingView);

    if (!m_hasVideo) {
        m_bar = QBNavgationbar::initWithNavgationbarColorType(0, true, std::nullopt, true, true);
    } else {
        m_bar = QBNavgationbar::initWithBackgroundImage(
            nullptr, false, std::nullopt, pf::Image::named(kDetailBackPicture), pf::Image::named(kDetailRightPicture));
        m_bar->setBackgroundColor(pf::Color::black());
        // For videos the preview is parked one preview-height below the screen (768 + 60 on the
        // pad) and hidden until a reply is started.
        m_commentInputView->setFrame(
            {0, h + m_commentInputView->frame().height(), w, m_commentInputView->frame().height()});
        m_commentInputView->setHidden(true);
        root->addSubview(m_commentInputView);
    }
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    m_bar->setLeftButtonBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        // uncent runs before the pop.
        self->uncent();
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
    m_bar->setRightButtonBlock([weak] {
        if (auto self = weak.lock()) self->showShareView();
    });
    m_bar->setChangeBigFontButtonBlock([weak] {
        if (auto self = weak.lock()) self->changeBigFont();
    });
    m_bar->setChangeSmallFontButtonBlock([weak] {
        if (auto self = weak.lock()) self->changeSmallFont();
    });
    root->addSubview(m_bar);

    const double barBottom = m_bar->frame().y() + m_bar->frame().height();
    // Height reserved for the bottom bar: 44 on phones shorter than 667 points, 54 otherwise. On a
    // 568-high phone on 7.0, the failed view below a 64-high bar is 568 - 64 - 44 - 0 = 460 high.
    const double f = (!pf::isPad() && h < 667) ? 44 : 54;
    m_requestFailedView =
        QBRequesFailedView::initWithFrame({0, barBottom, w, h - m_bar->frame().height() - f - beforeSeven()});
    m_requestFailedView->setBackgroundColor(QBUtil::colorWithRed(250, 248, 247));
    m_requestFailedView->setHidden(true);
    root->addSubview(m_requestFailedView);

    if (m_hasVideo) {
        m_newsTitleLabel->setHidden(true);
    } else if (detailFromSeven()) {
        pf::Rect r = m_newsTitleLabel->frame();
        r.origin.y += 20;
        m_newsTitleLabel->setFrame(r);
    }
    auto makeInfoLabel = [] {
        auto label = pf::Label::create();
        label->setTextColor(QBUtil::colorWithRed(146, 137, 135));
        label->setFont(pf::Font::systemFont(17));
        label->setBackgroundColor(pf::Color::clear());
        return label;
    };
    m_newsSourceLabel = makeInfoLabel();
    m_newsSourceLabel->setName("newsSourceLabel");
    m_newsDateLabel = makeInfoLabel();
    m_newsDateLabel->setName("newsDateLabel");

    auto self = sharedSelf<QBNewsDetailViewController>();
    m_commentButton->addTarget(self, &QBNewsDetailViewController::commentButtonClick, pf::ControlEvent::TouchUpInside);
    // Both fields get the delegate, but only the send button of the shown bar is wired.
    for (const auto& field : {m_newsCommentTextView, m_videoCommentTextView})
        field->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    (m_hasVideo ? m_videoSendButton : m_sendButton)
        ->addTarget(self, &QBNewsDetailViewController::sendCommentButtonClick, pf::ControlEvent::TouchUpInside);

    pf::Rect line = m_separatorLine->frame();
    if (detailFromSeven()) line.origin.y += 20;
    line.size.height = 1;
    m_separatorLine->setFrame(line);

    // Only one bar is added: the article bar or the video bar.
    std::shared_ptr<pf::View> bottom;
    if (!m_hasVideo) {
        loadNewsStyleView();
        bottom = m_bottomView;
    } else {
        loadVideoPlayBackgroundView();
        bottom = m_videoBottomView;
    }
    const double bh = bottom->frame().height();
    // The bar is pinned to the bottom: with h 568, bh 44 and system 7.0, y is 524.
    bottom->setFrame({0, h - beforeSeven() - bh, w, bh});
    root->addSubview(bottom);
}

void QBNewsDetailViewController::loadNewsStyleView() {
    const double w = detailWidth();
    const double h = detailHeight();
    const ArticleFields fields = articleFields(std::get<QBContentItem>(m_item));
    m_separatorLine->setBackgroundColor(pf::Color::clear());
    m_newsTitleLabel->setText(fields.title);
    // The pad uses a fixed 994-point title width, 30 less than its 1024 screen.
    const double titleWidth = pf::isPad() ? 994 : w - 30;
    // The title's height is measured without a practical limit, so a long title wraps to as many
    // lines as it needs.
    const double th =
        pf::TextMetric::size(fields.title, pf::Font::systemFont(20), {titleWidth, 1e9}, pf::LineBreakMode::WordWrap)
            .height;
    // Author and date are measured in a box 145/320 of the screen wide (145 at 320, about 170 at
    // 375). The box is 12 high for news and 12 * h / 568 otherwise, so about 14.1 at 667.
    const pf::Size box{145 * w / 320, fields.isNews ? 12.0 : 12 * h / 568};
    const pf::Size authorSize = pf::TextMetric::size(fields.author, m_newsSourceLabel->font(), box);
    m_newsSourceLabel->setText(fields.author);
    const pf::Size dateSize = pf::TextMetric::size(fields.date, m_newsDateLabel->font(), box);
    m_newsDateLabel->setText(fields.date);
    m_newsCommentCountLabel->setText(m_commentCount + " 跟帖");

    pf::Rect title = m_newsTitleLabel->frame();
    // The title starts below the bar, which it would otherwise run under.
    title.origin.y = m_bar->frame().maxY() + kDetailTitleGap;
    title.size.height = th;
    m_newsTitleLabel->setFrame(title);
    pf::Rect line = m_separatorLine->frame();
    // The separator sits 26 points below the title's last line, and the author and date sit 5
    // points under it.
    line.origin.y = title.y() + th + 26;
    line.size.height = 1;
    m_separatorLine->setFrame(line);
    m_newsSourceLabel->setFrame({15, line.y() + 5, authorSize.width, authorSize.height});
    // An empty author measures zero wide, so the date takes the author's place at x 15 instead of
    // leaving a gap.
    const double dateX = authorSize.width == 0 ? 15 : 15 + authorSize.width + 5;
    m_newsDateLabel->setFrame({dateX, line.y() + 5, dateSize.width, dateSize.height});
    auto root = view();
    root->addSubview(m_newsTitleLabel);
    root->addSubview(m_newsSourceLabel);
    root->addSubview(m_newsDateLabel);

    const double top = m_newsDateLabel->frame().y() + m_newsDateLabel->frame().height() + 5;
    // The web view starts under the date line and is sized to end just above the bottom bar; the
    // pad uses a fixed 1004-point width.
    m_webView =
        pf::WebView::create({10, top, pf::isPad() ? 1004 : w - 20,
                             h - beforeSeven() - (line.y() + line.height()) - m_bottomView->frame().height() - 1});
    m_webView->setName("articleWebView");
    // The screen decides link loads and finishes the page setup (see webViewDidFinishLoad), and it
    // hears the page's scrolling.
    m_webView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(sharedSelf<QBNewsDetailViewController>()));
    m_webView->setBackgroundColor(pf::Color::clear());
    m_webView->setOpaque(false);
    m_webView->scrollView()->setBackgroundColor(pf::Color::clear());
    m_webView->scrollView()->setShowsVerticalScrollIndicator(true);
    m_webView->scrollView()->setDelegate(
        std::static_pointer_cast<pf::TableViewDelegate>(sharedSelf<QBNewsDetailViewController>()));
    root->addSubview(m_webView);
}

void QBNewsDetailViewController::loadVideoPlayBackgroundView() {
    const double w = detailWidth();
    const double h = detailHeight();
    // The bar's count prefers the copied video's count over the count text of the item.
    m_newsCommentCountLabel->setText((m_video ? m_video->commentCount : m_commentCount) + "跟帖");
    m_commentCountLabel->setText("(" + std::to_string(m_runningCount) + ")");
    auto header = pf::View::create();
    header->setBackgroundColor(pf::Color::black());
    m_videoPictureView = pf::ImageView::create({0, 0, w, kVideoPictureHeight});
    m_videoPictureView->setName("videoPictureView");
    m_videoPictureView->setBackgroundColor(pf::Color::black());
    // m_hasVideo is set only for a column or a video, so one of the two values here is present.
    const std::string picture = m_iscolumn ? m_column->attachmentimgurl : m_video->videoImageUrl;
    if (!picture.empty()) m_videoPictureView->setImageWithURL(picture);
    m_videoPictureView->setUserInteractionEnabled(true);
    m_videoPictureView->setClipsToBounds(true);
    m_videoPictureView->setContentMode(pf::ContentMode::ScaleFill);

    auto playImage = pf::Image::named("main_play");
    const pf::Size ps = playImage ? playImage->size() : pf::Size{};
    // The play button is half the picture's size and centred. A 100 by 100 image on a 320 screen
    // gives x (320 - 50) / 2 = 135 and a 50-point square.
    auto play =
        pf::Button::create(pf::ButtonType::Custom, {(w - ps.width / 2) / 2, (kVideoPictureHeight - ps.height / 2) / 2,
                                                    ps.width / 2, ps.height / 2});
    play->setName("playButton");
    play->setImage(playImage);
    play->setAccessibilityLabel("播放");
    play->addTarget(sharedSelf<QBNewsDetailViewController>(), &QBNewsDetailViewController::playButtonClick,
                    pf::ControlEvent::TouchUpInside);
    m_videoPictureView->addSubview(play);
    header->addSubview(m_videoPictureView);

    // The band under the picture is a fixed 320 points wide whatever the screen width.
    auto band = pf::View::create({0, kVideoPictureHeight, 320, kVideoBandHeight});
    band->setBackgroundColor(pf::Color::black());
    auto icon = pf::ImageView::create({0, 0, 37, kVideoBandHeight});
    icon->setImage(pf::Image::named("video_detail_icon"));
    band->addSubview(icon);
    auto title = pf::Label::create({44, 0, 270, kVideoBandHeight});
    title->setName("videoTitleLabel");
    title->setTextColor(pf::Color::whiteColor());
    title->setFont(pf::Font::systemFont(15));
    title->setBackgroundColor(pf::Color::clear());
    title->setNumberOfLines(0);
    title->setLineBreakMode(pf::LineBreakMode::WordWrap);
    title->setText(m_iscolumn ? m_column->contentstitle : m_video->videoTitle);
    band->addSubview(title);
    m_newsTitleLabel->setHidden(true);
    header->setFrame({0, 0, w, kVideoPictureHeight + kVideoBandHeight});
    header->addSubview(band);

    auto self = sharedSelf<QBNewsDetailViewController>();
    const double barBottom = m_bar->frame().y() + m_bar->frame().height();
    // The list starts one point above the bar's bottom edge. Its height subtracts the article
    // bar's height, which was built even for videos.
    m_videoCommentsTableView = pf::TableView::create(
        {0, barBottom - 1, w, h - m_bar->frame().height() - m_bottomView->frame().height()}, pf::TableViewStyle::Plain);
    m_videoCommentsTableView->setName("videoCommentsTableView");
    m_videoCommentsTableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_videoCommentsTableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_videoCommentsTableView->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    m_videoCommentsTableView->setTableHeaderView(header);
    m_videoCommentsTableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    view()->addSubview(m_videoCommentsTableView);

    const pf::Rect list = m_videoCommentsTableView->frame();
    // The refresh header sits one list-height above the content, so it is seen only when the list
    // is pulled down.
    m_refreshHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    m_refreshHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_videoCommentsTableView->addSubview(m_refreshHeaderView);
    auto tap = pf::TapGestureRecognizer::create();
    // The tap only closes the keyboard; touches still reach the rows.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(self, &QBNewsDetailViewController::tapInTableView);
    m_videoCommentsTableView->addGestureRecognizer(tap);
}

// MARK: Description

void QBNewsDetailViewController::getDescription() {
    showLoadingView();
    const auto& device = pf::Environment::current().device();
    const double pw = device.screenWidth * device.scale;
    const double ph = device.screenHeight * device.scale;
    auto is = [&](double a, double b) { return (pw == a && ph == b) || (pw == b && ph == a); };
    const bool small = is(320, 480) || is(1024, 768);
    const int width = pf::isPad() ? (small ? 500 : 1000) : (small ? 270 : 540);
    m_serviceManager->sendUrlRequest(QBServer::contentURL("api"),
                                     {{"method", "description"}, {"contentsid", m_itemID}, {"width", width}});
}

// Only the result "1000" counts as success. The body is percent-decoded, then prefixed with an
// empty style block; it is kept for every kind but loaded only into an article's web view.
void QBNewsDetailViewController::requestDidFinished(const pf::Value& reply) {
    hideRequestFailedView();
    hideLoadingView();
    if (QBServer::resultText(reply).value_or("") == "1000") {
        const std::string body = pf::percentDecode(pf::textAt(reply, "description")).value_or("");
        m_newsHTMLString = "<style type=\"text/css\"></style>" + body;
        if (!m_hasVideo && m_webView) m_webView->loadHTMLString(m_newsHTMLString);
        return;
    }
    toast(ReplyTexts::kServerError);
    pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
}

void QBNewsDetailViewController::requestDidFailed() {
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    // The failed view's refresh button retries the description fetch.
    m_requestFailedView->setRefreshButtonBlock([weak] {
        if (auto self = weak.lock()) self->getDescription();
    });
    showRequestFailedView();
    hideLoadingView();
    toast(ReplyTexts::kNetworkError);
}

void QBNewsDetailViewController::showLoadingView() {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
}

void QBNewsDetailViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBNewsDetailViewController::showRequestFailedView() {
    m_requestFailedView->setHidden(false);
    view()->bringSubviewToFront(m_requestFailedView.get());
}

void QBNewsDetailViewController::hideRequestFailedView() {
    m_requestFailedView->setHidden(true);
    // It is also sent to the back so it cannot cover other views while hidden.
    view()->sendSubviewToBack(m_requestFailedView.get());
}

// MARK: Page and font

void QBNewsDetailViewController::webViewDidFinishLoad(pf::WebView& webView) {
    // Font changes are ignored until this flag is set, since the page must exist before it can be
    // restyled.
    m_webViewIsLoadFinish = true;
    if (const auto path = pf::Bundle::pathForResource(kScriptName, "js")) {
        if (const auto script = pf::Files::readFile(*path)) {
            // The bundled script receives the web view's width (1004 on the pad, screen width
            // minus 20 elsewhere) so it can size the page's images.
            const int width = static_cast<int>(pf::isPad() ? 1004 : detailWidth() - 20);
            (void)webView.stringByEvaluatingJavaScriptFromString(*script + "setImageSize(" + std::to_string(width) +
                                                                 ");");
        }
    }
    // A stored size replaces the current one; otherwise m_fontSize is kept.
    m_fontSize = ArticleFontSize::stored(m_fontSize);
    if (m_webView) ArticleFontSize::apply(*m_webView, m_fontSize);
}

void QBNewsDetailViewController::changeFontSize(std::optional<int> size) {
    // An empty size (no bigger or smaller step left) and any change before the page loads are
    // ignored; a new size is applied, then stored.
    if (!m_webViewIsLoadFinish || !size) return;
    m_fontSize = *size;
    if (m_webView) ArticleFontSize::apply(*m_webView, m_fontSize);
    ArticleFontSize::store(m_fontSize);
}

void QBNewsDetailViewController::changeBigFont() { changeFontSize(ArticleFontSize::bigger(m_fontSize)); }

void QBNewsDetailViewController::changeSmallFont() { changeFontSize(ArticleFontSize::smaller(m_fontSize)); }

bool QBNewsDetailViewController::webViewShouldStartLoadWithRequest(pf::WebView&, const pf::UrlRequest& request,
                                                                   pf::WebViewNavigationType navigationType) {
    // Only tapped links are vetted; loads the page starts itself always go through.
    if (navigationType != pf::WebViewNavigationType::LinkClicked) return true;
    const std::string& url = request.url;
    const std::string scheme = pf::urlScheme(url);
    // Any scheme other than http, https or about is refused outright.
    if (scheme != "http" && scheme != "https" && scheme != "about") {
        pf::devLog("link refused: " + url);
        return false;
    }
    if (url.find("http://") == std::string::npos) return true;
    auto browser = BookShopController::initWithNibName(BookShopController::kLayoutName);
    browser->setBaseUrl(url);
    presentViewController(browser, true);
    return false;
}

// MARK: Appearing

void QBNewsDetailViewController::viewWillAppear(bool) {
    if (detailFromSeven())
        pf::Application::shared().setStatusBarStyle(m_hasVideo ? pf::StatusBarStyle::LightContent
                                                               : pf::StatusBarStyle::Default);
    // The screen takes over the shared microblog manager on every appearance and remembers the
    // pointer it used, so the destructor can tell whether it still owns it.
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    m_asWeiboDelegate = std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBNewsDetailViewController>());
    m_weiboManager = weibo;
    weibo->setDelegate(m_asWeiboDelegate);
    // Page views are logged under a name built from the item's kind keyword, with an "_in" name
    // here and an "_out" name on leaving.
    pf::Analytics::shared().beginLogPageView("lumo_iphone_" + m_pageKeyWord + "_detail_in");
}

void QBNewsDetailViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_" + m_pageKeyWord + "_detail_out");
}

void QBNewsDetailViewController::cent() { postIsCenter(true); }

void QBNewsDetailViewController::uncent() { postIsCenter(false); }

void QBNewsDetailViewController::toast(const std::string& text) {
    auto root = view();
    // The 60-high notice is centred vertically: on the pad at (768 - 60) / 2 = 354, on a 568 phone
    // at 254.
    const double y = pf::isPad() ? 354 : (detailHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

// MARK: Video

std::string QBNewsDetailViewController::videoAddress() const {
    // A video plays its own address and a theme video its site address; neither gives an empty
    // address.
    if (m_isvideo && m_video) return m_video->videoUrl;
    return m_column ? m_column->videositeurl : std::string();
}

void QBNewsDetailViewController::playButtonClick() {
    // Over cellular the user must confirm first; only the left button starts playback.
    if (!QBUtil::isWorkWith3G()) {
        play();
        return;
    }
    auto alert = QZAlertView::initWithText(kCellularText, "确定", std::string("取消"));
    alert->alertContentLabel()->setFont(pf::Font::systemFont(18));
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    alert->setLeftBlock([weak] {
        if (auto self = weak.lock()) self->play();
    });
    alert->show();
}

void QBNewsDetailViewController::play() {
    m_videoPlayerViewController = QBVideoPlayerViewController::initWithContentURL(videoAddress());
    m_videoPlayerViewController->setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
    presentViewController(m_videoPlayerViewController, true);
}

// MARK: Inline comments

int QBNewsDetailViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    // Rows are counted by prepared cells, which appendRows keeps in step with the records.
    return static_cast<int>(m_cellArray.size());
}

std::shared_ptr<pf::TableViewCell>
QBNewsDetailViewController::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the list gets a blank cell instead of reading outside the arrays.
    if (row >= m_cellArray.size()) return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "videoComment");
    auto cell = m_cellArray[row];
    // The last flag is true only for the final row; the row is sized to 1024 on the pad.
    QBCommentRules::showRow(*cell, m_videoCommentsArray[row], sharedSelf<QBNewsDetailViewController>(),
                            row + 1 >= m_cellArray.size(), pf::isPad() ? 1024 : detailWidth());
    return cell;
}

double QBNewsDetailViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < m_cellArray.size() ? m_cellArray[row]->height() : 0;
}

void QBNewsDetailViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_refreshHeaderView && &scrollView == m_videoCommentsTableView.get())
        m_refreshHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBNewsDetailViewController::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    // Starting a drag on the list closes the comment keyboard.
    if (&scrollView == m_videoCommentsTableView.get()) tapInTableView();
}

void QBNewsDetailViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (!m_refreshHeaderView || &scrollView != m_videoCommentsTableView.get()) return;
    m_refreshHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    // Releasing past the end loads the next page. With content 1000 high in a 400 frame, an offset
    // of 650 fetches; y > 0 keeps a short list from fetching when pulled down.
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) getVideoComments();
}

void QBNewsDetailViewController::nivRefreshTableDidTriggerRefresh(int) {
    // A pull-down restarts at page 1; the old rows are replaced only when the reply brings rows.
    m_page = 1;
    m_isLoading = true;
    getVideoComments();
}

bool QBNewsDetailViewController::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_isLoading; }

void QBNewsDetailViewController::refreshDone() {
    m_isLoading = false;
    if (m_refreshHeaderView && m_videoCommentsTableView)
        m_refreshHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_videoCommentsTableView);
}

void QBNewsDetailViewController::tapInTableView() {
    if (auto field = activeTextView()) field->resignFirstResponder();
}

int QBNewsDetailViewController::commentContentID() const {
    // A theme video's thread is named by its content id, as its posts are.
    return m_column ? m_column->contentsid : m_itemID;
}

void QBNewsDetailViewController::getVideoComments() {
    showLoadingView();
    // The page number moves on only when a page with rows arrives.
    startRequest(QBCommentRules::pageRequest(commentContentID(), m_page), kCommentPageTag);
}

void QBNewsDetailViewController::startRequest(const std::shared_ptr<pf::HttpRequest>& request, int tag) {
    // A negative tag keeps the tag the request was built with; the delete reply reads that tag as
    // the comment id.
    if (tag >= 0) request->setTag(tag);
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBNewsDetailViewController>()));
    // Requests are kept until answered, so the destructor can cancel them and takeRequest can spot
    // answers that are not its own.
    m_requests.push_back(request);
    request->startAsynchronous();
}

bool QBNewsDetailViewController::takeRequest(pf::HttpRequest& request) {
    // Returns false for a request not in the list, so its answer is ignored.
    auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.get() == &request; });
    if (it == m_requests.end()) return false;
    m_requests.erase(it);
    return true;
}

void QBNewsDetailViewController::requestFinished(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    hideLoadingView();
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    // The delete address is checked first, then any POST as a comment post, then the tag for pages
    // and reports.
    if (request.url().ends_with("UpdateContentComment")) {
        m_deletingView->setHidden(true);
        if (!QBServer::isSuccess(reply)) {
            toast(QBCommentRules::kDeleteFailedText);
            return;
        }
        toast(QBCommentRules::kDeletedText);
        deleteCommentWithCommentID(static_cast<int>(request.tag()));
        return;
    }
    if (request.requestMethod() == "POST") {
        postAnswered(reply);
        return;
    }
    if (request.tag() == kCommentPageTag) {
        commentsArrived(reply);
    } else if (request.tag() == kReportTag) {
        toast(QBServer::isSuccess(reply) ? QBCommentRules::kReportedText : QBCommentRules::kReportFailedText);
    }
}

void QBNewsDetailViewController::requestFailed(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    hideLoadingView();
    if (request.url().ends_with("UpdateContentComment")) {
        m_deletingView->setHidden(true);
        toast(QBCommentRules::kDeleteNetworkText);
    } else if (request.requestMethod() == "POST") {
        toast(QBCommentRules::kPostFailedText);
    } else if (request.tag() == kCommentPageTag) {
        refreshDone();
        toast(ReplyTexts::kNetworkError);
    }
}

void QBNewsDetailViewController::commentsArrived(const pf::Value& reply) {
    refreshDone();
    const pf::Value& records = pf::member(reply, "commentlist");
    // A failed or empty page changes nothing, so the page number stays. Page 1 replaces the list;
    // later pages append.
    if (!QBServer::isSuccess(reply) || pf::count(records) == 0) return;
    if (m_page == 1) {
        m_videoCommentsArray.clear();
        m_cellArray.clear();
    }
    m_page += 1;
    QBCommentRules::appendRows(
        records, detailWidth(), sharedSelf<QBNewsDetailViewController>(), &QBNewsDetailViewController::showReportSheet,
        &QBNewsDetailViewController::deleteCommentButtonClick, m_videoCommentsArray, m_cellArray);
    if (m_videoCommentsTableView) m_videoCommentsTableView->reloadData();
}

// MARK: The comment bar

std::shared_ptr<pf::TextView> QBNewsDetailViewController::activeTextView() const {
    // Every bar action goes through these two, so the article and video bars never mix.
    return m_hasVideo ? m_videoCommentTextView : m_newsCommentTextView;
}

std::shared_ptr<pf::View> QBNewsDetailViewController::activeBar() const {
    return m_hasVideo ? m_videoBottomView : m_bottomView;
}

void QBNewsDetailViewController::setPromptShown(bool shown) {
    (m_hasVideo ? m_videoPromptTextView : m_newsPromptTextView)->setHidden(!shown);
    (m_hasVideo ? m_videoSendButton : m_sendButton)
        ->setTitleColor(shown ? QBUtil::colorWithRed(163, 163, 163) : QBUtil::colorWithRed(207, 47, 32));
}

bool QBNewsDetailViewController::textViewShouldBeginEditing(pf::TextView&) {
    // A guest is shown the login prompt and the field stays closed.
    if (WDUserManager::isLogin()) return true;
    QBCommentRules::showLoginPrompt(true);
    return false;
}

void QBNewsDetailViewController::textViewDidChange(pf::TextView& textView) { setPromptShown(textView.text().empty()); }

bool QBNewsDetailViewController::textViewShouldChangeTextInRange(pf::TextView&, pf::TextRange,
                                                                 const std::string& replacement) {
    // Return sends the comment instead of adding a new line.
    if (replacement != "\n") return true;
    sendCommentButtonClick();
    return false;
}

// Opens the full thread with its title, the content id used for comments, and the current running
// count.
void QBNewsDetailViewController::commentButtonClick() {
    auto nav = navigationController();
    if (!nav) return;
    auto list = QBFollowUpViewController::initWithNibName(QBFollowUpViewController::kLayoutName);
    pf::Value info = pf::Value::object();
    info["topictitle"] = shareTitle();
    info["topicid"] = commentContentID();
    info["topicCommentCount"] = std::to_string(m_runningCount);
    list->setInfoDictionary(info);
    nav->pushViewController(list, true);
}

void QBNewsDetailViewController::sendCommentButtonClick() {
    auto field = activeTextView();
    // The trimmed text is written back, so a blank entry is cleared before the empty-text notice.
    const std::string text = pf::trimWhitespaceAndNewlines(field->text());
    field->setText(text);
    if (text.empty()) {
        toast(QBCommentRules::kEmptyText);
        return;
    }
    showLoadingView();
    // answered picks the comment being replied to when a row's reply button started this, and none
    // otherwise.
    const auto answered = QBCommentRules::answered(m_videoCommentsArray, m_isCommentClick, m_commentIndex);
    auto request = QBCommentRules::postRequest(commentContentID(), answered.commentID, answered.userID, text);
    // The address carries the user's id and key: only the item is logged.
    pf::devLog("insertcomment for content " + std::to_string(commentContentID()));
    startRequest(request, kPostTag);
}

void QBNewsDetailViewController::postAnswered(const pf::Value& reply) {
    // An empty failure text means the post succeeded.
    const std::string failure = QBCommentRules::postFailureText(reply);
    if (!failure.empty()) {
        pf::devLog("comment failed: " + pf::textAt(reply, "result"));
        toast(failure);
        return;
    }
    toast(QBCommentRules::kPostedText);
    auto field = activeTextView();
    field->resignFirstResponder();
    field->setText("");
    setPromptShown(true);
    // The running count grows locally, is shown on the active bar, and is broadcast with the
    // content id.
    m_runningCount += 1;
    if (m_hasVideo) {
        m_commentCountLabel->setText("(" + std::to_string(m_runningCount) + ")");
        // For videos the list is trimmed and the page to refetch from is taken from
        // trimForRefetch; the fetch at the end then shows the new comment.
        m_page = QBCommentRules::trimForRefetch(m_videoCommentsArray, m_cellArray);
        if (m_videoCommentsTableView) m_videoCommentsTableView->reloadData();
    } else {
        m_newsCommentCountLabel->setText(std::to_string(m_runningCount) + "跟帖");
    }
    QBCommentRules::postCount(m_runningCount, commentContentID());
    if (m_hasVideo) getVideoComments();
}

void QBNewsDetailViewController::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    const int found = QBCommentRules::rowIndex(m_cellArray, reuseIdentifier);
    // A row no longer listed has nothing to answer.
    if (found < 0) return;
    // m_commentNumber not being -1 is what makes the next keyboard show raise the preview.
    m_isCommentClick = true;
    m_commentIndex = found;
    m_commentNumber = found;
    if (m_hasVideo) {
        const pf::Value& record = m_videoCommentsArray[static_cast<size_t>(found)];
        m_commentImageView->setImageWithURL(pf::textAt(record, "userimgurl"), pf::Image::named(kDetailUserPlaceholder));
        m_commentImageView->layer().setCornerRadius(m_commentImageView->frame().width() / 2);
        m_commentImageView->setClipsToBounds(true);
        m_commentLabel->setText(QBServer::shownText(pf::textAt(record, "remark")));
    }
    activeTextView()->becomeFirstResponder();
}

void QBNewsDetailViewController::keyboardMoved(const pf::Notification& notification, int kind) {
    auto bar = activeBar();
    if (!bar || !isViewLoaded()) return;
    const double h = detailHeight();
    const double keyboard =
        pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    const double bh = bar->frame().height();
    // The bar rides on top of the keyboard. With h 568, a 216 keyboard, a 44 bar and system 7.0,
    // the bar moves to 308; on hide it returns to 524.
    const double barY = kind == kDetailKeyboardHide ? h - bh - beforeSeven() : h - keyboard - beforeSeven() - bh;
    auto preview = m_commentInputView;
    const bool video = m_hasVideo;
    const bool showPreview = video && kind == kDetailKeyboardShow && m_commentNumber != -1;
    const bool hidePreview = video && kind == kDetailKeyboardHide;
    const double w = detailWidth();
    // The preview is unhidden before the animation so it can be seen sliding into place over the
    // bar.
    if (showPreview) {
        preview->setHidden(false);
        view()->bringSubviewToFront(preview.get());
    }
    pf::View::animate(kDetailKeyboardDuration, [bar, barY, preview, showPreview, hidePreview, w, h] {
        pf::Rect b = bar->frame();
        b.origin.y = barY;
        bar->setFrame(b);
        const double ph = preview->frame().height();
        if (showPreview) preview->setFrame({0, barY - ph, w, ph});
        if (hidePreview) preview->setFrame({0, h + ph, w, ph});
    });
    // Hiding the keyboard ends any reply, so the next post is a plain comment.
    if (kind == kDetailKeyboardHide) {
        if (hidePreview) preview->setHidden(true);
        m_commentNumber = -1;
        m_isCommentClick = false;
    }
}

void QBNewsDetailViewController::commentsCountDidChanged(const pf::Notification& notification) {
    const int contentID = static_cast<int>(pf::integerAt(notification.userInfo, "contentID"));
    const int count = static_cast<int>(pf::integerAt(notification.userInfo, "commentcount"));
    // Only an article with the same id takes the broadcast count; a video keeps its own.
    if (!m_hasVideo && contentID == m_itemID) {
        m_runningCount = count;
        m_commentCount = std::to_string(count);
        if (m_newsCommentCountLabel) m_newsCommentCountLabel->setText(m_commentCount + "跟帖");
    }
    // A view whose x is not 0 gets its page reset, so the next comment fetch starts from page 1.
    if (isViewLoaded() && view()->frame().x() != 0) m_page = 1;
}

// MARK: Report and delete

void QBNewsDetailViewController::showReportSheet(int commentID) {
    // The id is kept until the sheet answers, since the sheet's callback carries only a button
    // index.
    m_toReportCommentID = commentID;
    QBCommentRules::showReportSheet(sharedSelf<QBNewsDetailViewController>(), kReportSheetTag, *view());
}

void QBNewsDetailViewController::deleteCommentButtonClick(int commentID) {
    m_toDeleteCommentID = commentID;
    QBCommentRules::showDeleteSheet(sharedSelf<QBNewsDetailViewController>(), kDeleteSheetTag, *view());
}

void QBNewsDetailViewController::actionSheetDidDismissWithButtonIndex(pf::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    // Report buttons 0 to 3 map to the four reasons in order; on the delete sheet only button 0
    // confirms.
    if (sheet.tag() == kReportSheetTag && buttonIndex >= 0 && buttonIndex < 4) {
        startRequest(QBCommentRules::reportRequest(QBCommentRules::reportReasons()[static_cast<size_t>(buttonIndex)],
                                                   m_toReportCommentID),
                     kReportTag);
    } else if (sheet.tag() == kDeleteSheetTag && buttonIndex == 0) {
        m_deletingView->setHidden(false);
        view()->bringSubviewToFront(m_deletingView.get());
        // The deleting notice stays up until the answer arrives, failed or not.
        startRequest(QBCommentRules::deleteRequest(m_toDeleteCommentID), -1);
    }
}

void QBNewsDetailViewController::deleteCommentWithCommentID(int commentID) {
    // A comment not found changes nothing, so the count is never lowered twice.
    if (!QBCommentRules::removeComment(commentID, m_videoCommentsArray, m_cellArray, m_videoCommentsTableView.get()))
        return;
    m_runningCount -= 1;
    if (m_commentCountLabel) m_commentCountLabel->setText("(" + std::to_string(m_runningCount) + ")");
    QBCommentRules::postCount(m_runningCount, commentContentID());
}

// MARK: Sharing

std::string QBNewsDetailViewController::shareURL() const {
    // The share page is addressed by the item id, not the comment content id.
    return QBServer::url(QBServer::pageURL("ContentsShares/ContentsShare"), {{"contentid", m_itemID}});
}

std::string QBNewsDetailViewController::shareTitle() const {
    // A theme video's title wins, then a video's; only articles read the content item.
    if (m_column) return m_column->contentstitle;
    if (m_video) return m_video->videoTitle;
    return articleFields(std::get<QBContentItem>(m_item)).title;
}

void QBNewsDetailViewController::showShareView() {
    auto sheet = QBShareView::initWithShareTitlesArray(ArticleShare::titles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBNewsDetailViewController>()));
    sheet->showInView(view());
}

void QBNewsDetailViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    // A false result leads to the offer to log in to the microblog.
    if (!ArticleShare::share(buttonIndex, shareURL(), m_toShareImage, shareTitle(), false))
        showSinaWeiboLoginAlertView();
}

void QBNewsDetailViewController::showSinaWeiboLoginAlertView() {
    auto alert = QZAlertView::initWithText(kWeiboLoginText, "马上登录", std::string("暂不登录"));
    // The left button starts the microblog login on the shared manager.
    alert->setLeftBlock([] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); });
    alert->show();
}

// These results come in as this screen is the manager's delegate, set on each appearance.
void QBNewsDetailViewController::sinaweiboLoginSuccess() { toast("登录成功:)"); }
void QBNewsDetailViewController::sinaweiboLoginFailed() { toast("登录失败:("); }
void QBNewsDetailViewController::sinaweiboShareSuccess() { toast("分享成功:)"); }
void QBNewsDetailViewController::sinaweiboShareFailed() { toast("分享失败:("); }
