#include "content/phone/QBNewsDetailViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "account/WDWeiXinShareManager.h"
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
#include "platform/net/UrlRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/WebView.h"
#include "shell/AppDelegate.h"
#include "widgets/BookShopController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QZAlertView.h"

#include <cmath>

namespace {

constexpr const char* kDetailPlayPicture = "main_play";
constexpr const char* kDetailVideoIconPicture = "video_detail_icon";
constexpr const char* kDetailBackPicture = "user_iphone_back";
constexpr const char* kDetailRightPicture = "nav_right_button";
constexpr const char* kDetailIsCenter = "iscenter";
constexpr const char* kDetailCommentCountChanged = "comment_count_did_changed";
constexpr const char* kDetailKeyboardWillShow = "UIKeyboardWillShowNotification";
constexpr const char* kDetailKeyboardWillHide = "UIKeyboardWillHideNotification";
constexpr const char* kDetailKeyboardWillChange = "UIKeyboardWillChangeFrameNotification";

double detailWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double detailHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }
bool detailFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double beforeSeven() { return detailFromSeven() ? 0 : 20; }

// The three texts of an article kind, by the item's class.
struct ArticleFields {
    std::string title;
    std::string author;
    std::string date;
    bool isNews = false;
};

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
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
    // A later microblog result must not reach a screen that is gone.
    if (auto weibo = m_weiboManager.lock()) {
        const auto current = weibo->delegate();
        const bool isThis = !current.owner_before(m_asWeiboDelegate) && !m_asWeiboDelegate.owner_before(current);
        if (isThis) weibo->setDelegate({});
    }
    if (m_webView) m_webView->setDelegate({});
}

std::shared_ptr<QBNewsDetailViewController> QBNewsDetailViewController::initWithNibName(const std::string& nibName,
                                                                                        Item item) {
    auto c = pf::ViewController::fromLayout<QBNewsDetailViewController>(nibName);
    c->m_fontSize = kDefaultFontSize;
    c->m_page = 1;
    c->applyKind(item);
    c->m_item = std::move(item);
    c->m_serviceManager = QBServiceManager::create();
    c->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(c));
    c->observeNotifications();
    return c;
}

void QBNewsDetailViewController::applyKind(const Item& item) {
    if (const auto* column = std::get_if<ColumnInfo>(&item)) {
        m_itemID = column->spvid;
        m_commentCount = "0"; // a theme video carries no count
        m_hasVideo = true;
        m_iscolumn = true;
        m_column = *column;
        m_pageKeyWord = "other";
        return;
    }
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

void QBNewsDetailViewController::observeNotifications() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    auto self = std::static_pointer_cast<const void>(sharedSelf<QBNewsDetailViewController>());
    auto setPlayFinished = [](bool finished) {
        if (auto app = AppDelegate::shared()) app->setPlayFinished(finished);
    };
    center.addObserver(self, pf::kMovieControllerWillExitFullscreenNotification,
                       [setPlayFinished](const pf::Notification&) { setPlayFinished(true); });
    center.addObserver(self, pf::kMovieControllerDidEnterFullscreenNotification,
                       [setPlayFinished](const pf::Notification&) { setPlayFinished(false); });
    center.addObserver(self, pf::kMoviePlayerPlaybackDidFinishNotification,
                       [setPlayFinished](const pf::Notification&) { setPlayFinished(true); });
    // The comment count and keyboard come with the comment bar.
    for (const char* name : {kDetailCommentCountChanged, kDetailKeyboardWillShow, kDetailKeyboardWillHide, kDetailKeyboardWillChange})
        center.addObserver(self, name, [](const pf::Notification&) {});
    auto toastOn = [weak](const char* text) {
        return [weak, text](const pf::Notification&) {
            if (auto s = weak.lock()) s->toast(text);
        };
    };
    center.addObserver(self, QBSinaWeiboManager::kLoginFailedNotification, toastOn("微博登录失败"));
    center.addObserver(self, QBSinaWeiboManager::kUserNameFailedNotification, toastOn("微博登录失败"));
    center.addObserver(self, QBSinaWeiboManager::kShareFailedNotification, toastOn("微博分享失败"));
    center.addObserver(self, QBSinaWeiboManager::kShareSuccessNotification, toastOn("微博分享成功"));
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
    m_newsTitleLabel = pf::Label::create({15, 40, w - 30, 30});
    m_newsTitleLabel->setName("newsTitleLabel");
    m_newsTitleLabel->setFont(pf::Font::systemFont(20));
    m_newsTitleLabel->setNumberOfLines(0);
    m_newsTitleLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    root->addSubview(m_newsTitleLabel);
    m_separatorLine = pf::View::create({15, 80, w - 30, 1});
    m_separatorLine->setBackgroundColor(QBUtil::colorWithRed(220, 210, 208));
    root->addSubview(m_separatorLine);

    auto makeBar = [&](const char* name, std::shared_ptr<pf::Button>& send) {
        auto bar = pf::View::create({0, h - 44, w, 44});
        bar->setName(name);
        bar->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
        send = pf::Button::create(pf::ButtonType::Custom, {w - 60, 7, 50, 30});
        send->setTitle("发送");
        send->setTitleColor(QBUtil::colorWithRed(126, 126, 126));
        bar->addSubview(send);
        return bar;
    };
    m_bottomView = makeBar("bottomView", m_sendButton);
    m_videoBottomView = makeBar("videoBottomView", m_videoSendButton);
    m_commentButton = pf::Button::create(pf::ButtonType::Custom, {10, 7, w - 80, 30});
    m_commentButton->setTitle("写跟帖");
    m_commentButton->setTitleColor(QBUtil::colorWithRed(146, 137, 135));
    m_commentButton->setBackgroundColor(pf::Color::whiteColor());
    m_newsCommentCountLabel = pf::Label::create({w - 120, 12, 60, 20});
    m_newsCommentCountLabel->setName("newsCommentCountLabel");
    m_newsCommentCountLabel->setFont(pf::Font::systemFont(13));
    m_newsCommentCountLabel->setTextColor(QBUtil::colorWithRed(146, 137, 135));
    m_newsCommentCountLabel->setBackgroundColor(pf::Color::clear());
    auto bottom = m_hasVideo ? m_videoBottomView : m_bottomView;
    bottom->addSubview(m_commentButton);
    bottom->addSubview(m_newsCommentCountLabel);
    m_commentInputView = pf::View::create({0, h, w, 100});
    m_commentInputView->setName("commentInputView");
}

void QBNewsDetailViewController::viewDidLoad() {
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
        m_bar = QBNavgationbar::initWithBackgroundImage(nullptr, false, std::nullopt, pf::Image::named(kDetailBackPicture),
                                                        pf::Image::named(kDetailRightPicture));
        m_bar->setBackgroundColor(pf::Color::black());
        m_commentInputView->setFrame({0, h + m_commentInputView->frame().height(), w,
                                      m_commentInputView->frame().height()});
        m_commentInputView->setHidden(true);
        root->addSubview(m_commentInputView);
    }
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    m_bar->setLeftButtonBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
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
    (m_hasVideo ? m_videoSendButton : m_sendButton)
        ->addTarget(self, &QBNewsDetailViewController::sendCommentButtonClick, pf::ControlEvent::TouchUpInside);

    pf::Rect line = m_separatorLine->frame();
    if (detailFromSeven()) line.origin.y += 20;
    line.size.height = 1;
    m_separatorLine->setFrame(line);

    std::shared_ptr<pf::View> bottom;
    if (!m_hasVideo) {
        loadNewsStyleView();
        bottom = m_bottomView;
    } else {
        loadVideoPlayBackgroundView();
        bottom = m_videoBottomView;
    }
    const double bh = bottom->frame().height();
    bottom->setFrame({0, h - beforeSeven() - bh, w, bh});
    root->addSubview(bottom);
}

void QBNewsDetailViewController::loadNewsStyleView() {
    const double w = detailWidth();
    const double h = detailHeight();
    const ArticleFields fields = articleFields(std::get<QBContentItem>(m_item));
    m_separatorLine->setBackgroundColor(pf::Color::clear());
    m_newsTitleLabel->setText(fields.title);
    const double titleWidth = pf::isPad() ? 994 : w - 30;
    const double th =
        pf::TextMetric::size(fields.title, pf::Font::systemFont(20), {titleWidth, 1e9}, pf::LineBreakMode::WordWrap)
            .height;
    const pf::Size box{145 * w / 320, fields.isNews ? 12.0 : 12 * h / 568};
    const pf::Size authorSize = pf::TextMetric::size(fields.author, m_newsSourceLabel->font(), box);
    m_newsSourceLabel->setText(fields.author);
    const pf::Size dateSize = pf::TextMetric::size(fields.date, m_newsDateLabel->font(), box);
    m_newsDateLabel->setText(fields.date);
    m_newsCommentCountLabel->setText(m_commentCount + " 跟帖");

    pf::Rect title = m_newsTitleLabel->frame();
    title.origin.y = 48 * w / 568 + (detailFromSeven() ? 20 : 0);
    title.size.height = th;
    m_newsTitleLabel->setFrame(title);
    pf::Rect line = m_separatorLine->frame();
    line.origin.y = title.y() + th + 26;
    line.size.height = 1;
    m_separatorLine->setFrame(line);
    m_newsSourceLabel->setFrame({15, line.y() + 5, authorSize.width, authorSize.height});
    const double dateX = authorSize.width == 0 ? 15 : 15 + authorSize.width + 5;
    m_newsDateLabel->setFrame({dateX, line.y() + 5, dateSize.width, dateSize.height});
    auto root = view();
    root->addSubview(m_newsTitleLabel);
    root->addSubview(m_newsSourceLabel);
    root->addSubview(m_newsDateLabel);

    const double top = m_newsDateLabel->frame().y() + m_newsDateLabel->frame().height() + 5;
    m_webView = pf::WebView::create({10, top, pf::isPad() ? 1004 : w - 20,
                                     h - beforeSeven() - (line.y() + line.height()) - m_bottomView->frame().height() -
                                         1});
    m_webView->setName("articleWebView");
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
    m_newsCommentCountLabel->setText((m_video ? m_video->commentCount : m_commentCount) + "跟帖");
    auto header = pf::View::create();
    header->setBackgroundColor(pf::Color::black());
    m_videoPictureView = pf::ImageView::create({0, 0, w, kVideoPictureHeight});
    m_videoPictureView->setName("videoPictureView");
    m_videoPictureView->setBackgroundColor(pf::Color::black());
    const std::string picture = m_iscolumn ? m_column->attachmentimgurl : m_video->videoImageUrl;
    if (!picture.empty()) m_videoPictureView->setImageWithURL(picture);
    m_videoPictureView->setUserInteractionEnabled(true);
    m_videoPictureView->setClipsToBounds(true);
    m_videoPictureView->setContentMode(pf::ContentMode::ScaleFill);

    auto playImage = pf::Image::named(kDetailPlayPicture);
    const pf::Size ps = playImage ? playImage->size() : pf::Size{};
    auto play = pf::Button::create(pf::ButtonType::Custom, {(w - ps.width / 2) / 2,
                                                            (kVideoPictureHeight - ps.height / 2) / 2, ps.width / 2,
                                                            ps.height / 2});
    play->setName("playButton");
    play->setImage(playImage);
    play->setAccessibilityLabel("播放");
    play->addTarget(sharedSelf<QBNewsDetailViewController>(), &QBNewsDetailViewController::playButtonClick,
                    pf::ControlEvent::TouchUpInside);
    m_videoPictureView->addSubview(play);
    header->addSubview(m_videoPictureView);

    auto band = pf::View::create({0, kVideoPictureHeight, 320, kVideoBandHeight});
    band->setBackgroundColor(pf::Color::black());
    auto icon = pf::ImageView::create({0, 0, 37, kVideoBandHeight});
    icon->setImage(pf::Image::named(kDetailVideoIconPicture));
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
    m_videoCommentsTableView = pf::TableView::create(
        {0, barBottom - 1, w, h - m_bar->frame().height() - m_bottomView->frame().height()},
        pf::TableViewStyle::Plain);
    m_videoCommentsTableView->setName("videoCommentsTableView");
    m_videoCommentsTableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_videoCommentsTableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_videoCommentsTableView->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    m_videoCommentsTableView->setTableHeaderView(header);
    m_videoCommentsTableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    view()->addSubview(m_videoCommentsTableView);

    const pf::Rect list = m_videoCommentsTableView->frame();
    m_refreshHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    m_refreshHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_videoCommentsTableView->addSubview(m_refreshHeaderView);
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

void QBNewsDetailViewController::requestDidFinished(const pf::Value& reply) {
    hideRequestFailedView();
    hideLoadingView();
    if (QBServer::resultText(reply).value_or("") == "1000") {
        const std::string body = pf::percentDecode(pf::textAt(reply, "description")).value_or("");
        m_newsHTMLString = "<style type=\"text/css\"></style>" + body;
        if (!m_hasVideo && m_webView) m_webView->loadHTMLString(m_newsHTMLString);
        return;
    }
    toast(kServerErrorText);
    pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
}

void QBNewsDetailViewController::requestDidFailed() {
    std::weak_ptr<QBNewsDetailViewController> weak = sharedSelf<QBNewsDetailViewController>();
    m_requestFailedView->setRefreshButtonBlock([weak] {
        if (auto self = weak.lock()) self->getDescription();
    });
    showRequestFailedView();
    hideLoadingView();
    toast(kNetworkErrorText);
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
    view()->sendSubviewToBack(m_requestFailedView.get());
}

// MARK: Page and font

void QBNewsDetailViewController::webViewDidFinishLoad(pf::WebView& webView) {
    m_webViewIsLoadFinish = true;
    if (const auto path = pf::Bundle::pathForResource(kScriptName, "js")) {
        if (const auto script = pf::Files::readFile(*path)) {
            const int width = static_cast<int>(pf::isPad() ? 1004 : detailWidth() - 20);
            (void)webView.stringByEvaluatingJavaScriptFromString(*script + "setImageSize(" + std::to_string(width) +
                                                                 ");");
        }
    }
    auto& defaults = pf::UserDefaults::standard();
    if (defaults.hasKey(kFontSizeKey)) m_fontSize = static_cast<int>(defaults.integerForKey(kFontSizeKey));
    evaluateFontRule();
}

void QBNewsDetailViewController::evaluateFontRule() {
    if (!m_webView) return;
    (void)m_webView->stringByEvaluatingJavaScriptFromString(
        "addCSSRule('*', 'color:#333333; font-size:" + std::to_string(m_fontSize) + "px;');");
}

void QBNewsDetailViewController::storeFontSize() {
    auto& defaults = pf::UserDefaults::standard();
    defaults.setObject(kFontSizeKey, m_fontSize);
    if (!defaults.synchronize()) pf::devLog("User defaults could not be written: the font size kept in memory");
}

void QBNewsDetailViewController::changeBigFont() {
    if (!m_webViewIsLoadFinish || m_fontSize >= 30) return;
    m_fontSize += 5;
    evaluateFontRule();
    storeFontSize();
}

void QBNewsDetailViewController::changeSmallFont() {
    if (!m_webViewIsLoadFinish || m_fontSize < 11) return;
    m_fontSize -= 5;
    evaluateFontRule();
    storeFontSize();
}

bool QBNewsDetailViewController::webViewShouldStartLoadWithRequest(pf::WebView&, const pf::UrlRequest& request,
                                                                   pf::WebViewNavigationType navigationType) {
    if (navigationType != pf::WebViewNavigationType::LinkClicked) return true;
    const std::string& url = request.url;
    const std::string scheme = pf::urlScheme(url);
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
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    m_asWeiboDelegate = std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBNewsDetailViewController>());
    m_weiboManager = weibo;
    weibo->setDelegate(m_asWeiboDelegate);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_" + m_pageKeyWord + "_detail_in");
}

void QBNewsDetailViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_" + m_pageKeyWord + "_detail_out");
}

void QBNewsDetailViewController::cent() {
    pf::Value info = pf::Value::object();
    info[kDetailIsCenter] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

void QBNewsDetailViewController::uncent() {
    pf::Value info = pf::Value::object();
    info[kDetailIsCenter] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

void QBNewsDetailViewController::toast(const std::string& text) {
    auto root = view();
    const double y = pf::isPad() ? 354 : (detailHeight() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

// MARK: Video

std::string QBNewsDetailViewController::videoAddress() const {
    if (m_isvideo && m_video) return m_video->videoUrl;
    return m_column ? m_column->videositeurl : std::string();
}

void QBNewsDetailViewController::playButtonClick() {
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

int QBNewsDetailViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) { return 0; }

std::shared_ptr<pf::TableViewCell> QBNewsDetailViewController::tableViewCellForRowAtIndexPath(pf::TableView&,
                                                                                            const pf::IndexPath&) {
    return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "videoComment");
}

void QBNewsDetailViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_refreshHeaderView && &scrollView == m_videoCommentsTableView.get())
        m_refreshHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBNewsDetailViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_refreshHeaderView && &scrollView == m_videoCommentsTableView.get())
        m_refreshHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
}

void QBNewsDetailViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_page = 1;
    getVideoComments();
    if (m_refreshHeaderView && m_videoCommentsTableView)
        m_refreshHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_videoCommentsTableView);
}

bool QBNewsDetailViewController::nivRefreshTableDataSourceIsLoading(pf::View&) { return false; }

// MARK: Sharing

std::string QBNewsDetailViewController::shareURL() const {
    return QBServer::url(QBServer::pageURL("ContentsShares/ContentsShare"), {{"contentid", m_itemID}});
}

std::string QBNewsDetailViewController::shareTitle() const {
    if (m_column) return m_column->contentstitle;
    if (m_video) return m_video->videoTitle;
    return articleFields(std::get<QBContentItem>(m_item)).title;
}

void QBNewsDetailViewController::showShareView() {
    auto sheet = QBShareView::initWithShareTitlesArray({"QQ好友", "QQ空间", "微信好友", "微信朋友圈", "新浪微博"});
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBNewsDetailViewController>()));
    sheet->showInView(view());
}

void QBNewsDetailViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    const std::string link = shareURL();
    const std::string title = shareTitle();
    auto noWeChat = [] { QZAlertView::initWithText(kNoWeChatText, "确定", std::nullopt)->show(); };
    switch (buttonIndex) {
    case 0:
    case 1:
        WDShareManager::sharedWDShareManager()->tencentQQShareUrl(link, m_toShareImage, title, "", buttonIndex);
        break;
    case 2:
    case 3: {
        auto wechat = WDWeiXinShareManager::sharedWeiXinShareManager();
        if (!wechat->weixinAppHasInstalled()) {
            noWeChat();
        } else if (buttonIndex == 2) {
            wechat->weixinShareWithUrl(link, m_toShareImage, kWeChatShareTitle, title,
                                       WDWeiXinShareManager::kSceneSession);
        } else {
            wechat->weixinShareWithUrl(link, m_toShareImage, title, "", WDWeiXinShareManager::kSceneTimeline);
        }
        break;
    }
    case 4: {
        auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
        if (weibo->weibo() && weibo->weibo()->isLoggedIn()) weibo->shareText(title, link);
        else showSinaWeiboLoginAlertView();
        break;
    }
    default: break;
    }
}

void QBNewsDetailViewController::showSinaWeiboLoginAlertView() {
    auto alert = QZAlertView::initWithText(kWeiboLoginText, "马上登录", std::string("暂不登录"));
    alert->setLeftBlock([] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); });
    alert->show();
}

void QBNewsDetailViewController::sinaweiboLoginSuccess() { toast("登录成功:)"); }
void QBNewsDetailViewController::sinaweiboLoginFailed() { toast("登录失败:("); }
void QBNewsDetailViewController::sinaweiboShareSuccess() { toast("分享成功:)"); }
void QBNewsDetailViewController::sinaweiboShareFailed() { toast("分享失败:("); }
