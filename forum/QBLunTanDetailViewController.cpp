/*
 * Runs the forum topic detail screen: a navigation bar, a table of comments whose header shows the
 * topic, a reply bar pinned to the bottom that follows the keyboard, and a preview of the comment
 * being answered. viewDidLoad builds the views, reports the author's own unread topic as read,
 * lays out the header, starts the topic picture and asks for the first comment page. Comment
 * records and cells live together in m_thread and are appended through QBCommentRules. Replies and
 * reports go through start; a deletion is kept and is handled only if takeRequest accepts its
 * completion. Closures hold weak pointers, so a closed screen ignores late answers.
 */
#include "forum/QBLunTanDetailViewController.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "content/phone/CommentThreadState.h"
#include "content/phone/QBCommentRules.h"
#include "content/phone/RepostCommentCell.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "forum/QBLunTanDetailRequests.h"
#include "forum/WDReportViewController.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "shell/AppDelegate.h"
#include "widgets/CommentInputViews.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// These kinds are passed to followKeyboard and come back as keyboardMoved's `kind`, telling it
// whether the keyboard is showing, changing or hiding.
constexpr int kDetailKeyboardShow = 0;
constexpr int kDetailKeyboardChange = 1;
constexpr int kDetailKeyboardHide = 2;

// On iPad the layout is always 1024 by 768 points; elsewhere it follows the device screen in
// points.
double detailWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double detailHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }

// Screens whose current mode is 320 x 480 or 1024 x 768 pixels either way round.
bool detailLowResolution() {
    const pf::Device& d = pf::Environment::current().device();
    // Points are multiplied by the scale to get pixels. A 320 by 480 point screen at scale 1
    // matches, but at scale 2 it becomes 640 by 960 and does not.
    const double w = d.screenWidth * d.scale;
    const double h = d.screenHeight * d.scale;
    auto is = [&](double a, double b) { return (w == a && h == b) || (w == b && h == a); };
    return is(320, 480) || is(1024, 768);
}

std::string detailShown(const pf::Value& record, const char* key) {
    // Every piece of topic or comment text shown on screen passes through QBServer::shownText
    // first.
    return QBServer::shownText(pf::textAt(record, key));
}

std::shared_ptr<pf::Label> detailLabel(const pf::Rect& frame, double size, const std::string& text) {
    // Sets only the frame, font and text; callers set colour, line count and alignment themselves.
    auto label = pf::Label::create(frame);
    label->setFont(pf::Font::systemFont(size));
    label->setText(text);
    return label;
}

// The height a text takes at the width with the header's line spacing.
double detailTextHeight(const std::string& text, double size, double width) {
    // The probe uses the same attributed settings as the title label (spacing 10). The height
    // bound of 100000 lets the text take as many lines as it needs.
    auto probe = pf::Label::create({0, 0, width, 0});
    probe->setNumberOfLines(0);
    probe->setAttributedText({text, 10, pf::Font::systemFont(size), std::nullopt});
    return probe->sizeThatFits({width, 100000}).height;
}

} // namespace

std::shared_ptr<QBLunTanDetailViewController>
QBLunTanDetailViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBLunTanDetailViewController>(nibName);
    // Keyboard observation starts when the controller is created, before viewDidLoad, so it does
    // not depend on when the view loads.
    c->observeKeyboard();
    return c;
}

void QBLunTanDetailViewController::observeKeyboard() {
    comment_input::followKeyboard(sharedSelf<QBLunTanDetailViewController>(),
                                  &QBLunTanDetailViewController::keyboardMoved, kDetailKeyboardShow,
                                  kDetailKeyboardChange, kDetailKeyboardHide);
}

// iPad gets a fixed 708. A phone gets the screen height minus 60, so a 568-point screen gives 508,
// from which the table also loses kBarHeight.
double QBLunTanDetailViewController::listHeight() const { return pf::isPad() ? 708 : detailHeight() - 60; }

// The views of the layout file: the reply bar and the reply preview.
void QBLunTanDetailViewController::buildLayout() {
    const double w = detailWidth();
    auto self = sharedSelf<QBLunTanDetailViewController>();
    // The bar and the preview are built at the origin here. loadSubviews moves them into place
    // afterwards, so this method must run before loadSubviews.
    view()->setFrame({0, 0, w, detailHeight()});
    view()->setBackgroundColor(QBUtil::colorWithRed(249, 249, 249));

    m_bottomView = pf::View::create({0, 0, w, kBarHeight});
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(QBUtil::colorWithRed(243, 243, 243));
    m_biaoqingBtn = pf::Button::create(pf::ButtonType::Custom, {6, 7, 34, 30});
    m_biaoqingBtn->setName("biaoqingBtn");
    m_biaoqingBtn->setAccessibilityLabel("表情");
    m_biaoqingBtn->setImage(pf::Image::named("btn_publish_face_b"));
    m_biaoqingBtn->addTarget(self, &QBLunTanDetailViewController::biaoqingBtnClick, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_biaoqingBtn);
    // The hint is placed on the same frame as the field and sits above it, acting as the field's
    // placeholder.
    m_commentTextView = comment_input::field({46, 6, w - 106, 32}, "commetTextView", 15,
                                             std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottomView->addSubview(m_commentTextView);
    m_promptTextView = comment_input::hint({46, 6, w - 106, 32}, "写评论", 15);
    m_bottomView->addSubview(m_promptTextView);
    m_sendBtn = comment_input::sendButton({w - 56, 7, 50, 30}, "sendBtn");
    m_sendBtn->addTarget(self, &QBLunTanDetailViewController::sendComment, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_sendBtn);

    // Only the 50-point height of this frame matters; loadSubviews and keyboardMoved set its
    // position.
    m_commentView = pf::View::create({0, 0, w, 50});
    m_commentView->setName("commentView");
    m_commentView->setBackgroundColor(pf::Color::whiteColor());
    m_commentIamgeView = pf::ImageView::create({10, 8, 34, 34});
    // A corner radius of half the 34-point side makes the avatar a circle.
    m_commentIamgeView->layer().setCornerRadius(17);
    m_commentIamgeView->layer().setMasksToBounds(true);
    m_commentView->addSubview(m_commentIamgeView);
    m_commentLabel = detailLabel({54, 5, w - 64, 40}, 14, "");
    m_commentLabel->setName("commentLabel");
    m_commentLabel->setNumberOfLines(2);
    m_commentLabel->setTextColor(QBUtil::colorWithRed(120, 120, 120));
    m_commentView->addSubview(m_commentLabel);
}

void QBLunTanDetailViewController::viewDidLoad() {
    buildLayout();
    loadSubviews();
    // Runs before the header is built, and only for the author's own topic with unread comments.
    // The server's answer does not change this screen.
    if (QBLunTanDetailRequests::shouldLookMyTopic(m_infoDictionary))
        QBLunTanDetailRequests::lookMyTopic(m_infoDictionary);
    setHeaderViewInfo();
    startPicture();
    requestCommentList();
}

void QBLunTanDetailViewController::loadSubviews() {
    const double w = detailWidth();
    const double h = detailHeight();
    auto root = view();
    auto self = sharedSelf<QBLunTanDetailViewController>();

    // Stays hidden until a deletion is confirmed in the action sheet.
    m_deletingView = QBLoadingView::initWithTitleText(QBLunTanDetailRequests::kDeletingText);
    m_deletingView->setHidden(true);
    root->addSubview(m_deletingView);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("帖子详情"), true, true);
    // A weak pointer keeps the navigation bar's blocks from holding the controller alive after it
    // is popped.
    std::weak_ptr<QBLunTanDetailViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButtonClick();
    });
    m_bar->setRightButtonBlock([weak] {
        if (auto me = weak.lock()) me->shareButtonClick();
    });
    root->addSubview(m_bar);
    const pf::Rect bar = m_bar->frame();

    // The table starts right under the navigation bar and leaves kBarHeight at the bottom for the
    // reply bar.
    m_table =
        pf::TableView::create({0, bar.y() + bar.height(), w, listHeight() - kBarHeight}, pf::TableViewStyle::Plain);
    m_table->setName("commentTable");
    m_table->setTag(0);
    m_table->setBackgroundColor(QBUtil::colorWithRed(249, 249, 249));
    root->addSubview(m_table);
    setUpList();
    m_tableHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));

    // Behind the reply bar, so that the bar's buttons work while the keyboard is up; a tap
    // on it ends editing.
    m_occlusionView = pf::View::create({0, 0, w, h});
    m_occlusionView->setName("OcclusionView");
    m_occlusionView->setBackgroundColor(pf::Color::lightGray().withAlpha(0.5));
    m_occlusionView->setHidden(true);
    auto coverTap = pf::TapGestureRecognizer::create();
    coverTap->addTarget(sharedSelf<CommentListScreen>(), &CommentListScreen::tableViewDidClick);
    m_occlusionView->addGestureRecognizer(coverTap);
    // The cover is added before the reply bar and the preview, so those two sit above it and stay
    // usable.
    root->addSubview(m_occlusionView);

    m_bottomView->setFrame({0, h - kBarHeight, w, kBarHeight});
    m_bottomView->layer().setShadowColor(pf::Color::black());
    m_bottomView->layer().setShadowOffset({0, 0});
    m_bottomView->layer().setShadowOpacity(0.2);
    root->addSubview(m_bottomView);

    // Parked just below the screen's bottom edge (y equals the screen height) until keyboardMoved
    // slides it up.
    m_commentView->setFrame({0, h, w, m_commentView->frame().height()});
    m_commentView->setHidden(true);
    root->addSubview(m_commentView);

    m_loadingView = QBLoadingView::initWithTitleText(QBLunTanDetailRequests::kSendingText);
    m_loadingView->setHidden(true);
    // Added last, so it covers everything else; sendComment still brings it to the front because
    // later subviews could cover it.
    root->addSubview(m_loadingView);
}

void QBLunTanDetailViewController::viewWillAppear(bool) {
    // The screen takes over the Weibo delegate each time it appears, so the screen shown most
    // recently gets the share callbacks.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBLunTanDetailViewController>()));
    // Sends "YES" on appearing and "NO" in backButtonClick. A private-message screen pushed from
    // here sends "YES" again.
    postCenter("YES");
    // The header is rebuilt on every appearance after the first load, for example when returning
    // from the editor. Before the views exist, the table is null and this step is skipped.
    if (m_table) setHeaderViewInfo();
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_luntan_detail_in");
}

void QBLunTanDetailViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_luntan_detail_out");
}

void QBLunTanDetailViewController::postCenter(const char* value) {
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = value;
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

void QBLunTanDetailViewController::dropWeiboDelegate() {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    auto current = manager->delegate().lock();
    // Clears the delegate only when it points to this screen or has already expired. A delegate
    // set by another screen that is still alive is left alone.
    if (current.get() == static_cast<QBSinaWeiboManagerDelegate*>(this) || (!current && manager->delegate().expired()))
        manager->setDelegate({});
}

void QBLunTanDetailViewController::backButtonClick() {
    dropWeiboDelegate();
    postCenter("NO");
    // Both modes are reset before the pop, so a later header rebuild of this instance uses the
    // defaults.
    m_type = 0;
    m_fabiaotType = 0;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// MARK: Header

void QBLunTanDetailViewController::setHeaderViewInfo() {
    const double w = detailWidth();
    const pf::Value& info = m_infoDictionary;
    auto self = sharedSelf<QBLunTanDetailViewController>();
    auto header = pf::View::create({0, 0, w, 0});
    header->setName("tableViewHeaderView");
    header->setBackgroundColor(pf::Color::whiteColor());

    auto strip = pf::View::create({0, 0, w, 5});
    strip->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    header->addSubview(strip);

    m_headerImageView = pf::ImageView::create({15, 15, 40, 40});
    m_headerImageView->setName("headerImageView");
    m_headerImageView->layer().setCornerRadius(20);
    m_headerImageView->layer().setMasksToBounds(true);
    // In mode 1 the avatar comes from "topicuserimgurl"; otherwise it comes from "userimgurl".
    m_headerImageView->setImageWithURL(pf::textAt(info, m_type == 1 ? "topicuserimgurl" : "userimgurl"),
                                       pf::Image::named("user_header_default.png"));
    header->addSubview(m_headerImageView);
    // An invisible button over the avatar, with the same frame, opens the topic author's page.
    m_headImageButton = pf::Button::create(pf::ButtonType::Custom, m_headerImageView->frame());
    std::weak_ptr<QBLunTanDetailViewController> weak = self;
    m_headImageButton->addTarget(
        self,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->openUserPage(me->m_infoDictionary);
        },
        pf::ControlEvent::TouchUpInside);
    header->addSubview(m_headImageButton);

    m_nameLabel = detailLabel({65, 15, w - 190, 20}, 16, pf::textAt(info, "username"));
    m_nameLabel->setTextColor(pf::Color::black());
    header->addSubview(m_nameLabel);
    const auto likes = pf::integerAt(info, "praisecount");
    const auto comments = pf::integerAt(info, "commentcount");
    m_xihuanCountLabel = detailLabel({65, 38, 60, 16}, 12, std::to_string(likes) + "喜欢");
    m_xihuanCountLabel->setTextColor(QBUtil::colorWithRed(153, 153, 153));
    header->addSubview(m_xihuanCountLabel);
    m_headerCommentLabel = detailLabel({125, 38, 60, 16}, 12, std::to_string(comments) + "评论");
    m_headerCommentLabel->setTextColor(QBUtil::colorWithRed(153, 153, 153));
    header->addSubview(m_headerCommentLabel);

    // The author row's buttons: picture above a caption, from the right end.
    auto addAction = [&](double x, const char* picture, const char* caption,
                         void (QBLunTanDetailViewController::*action)(), std::shared_ptr<pf::ImageView>& pictureView) {
        auto button = pf::Button::create(pf::ButtonType::Custom, {x, 12, 44, 44});
        button->setAccessibilityLabel(caption);
        pictureView = pf::ImageView::withImage(pf::Image::named(picture));
        pictureView->setFrame({12, 0, 20, 20});
        button->addSubview(pictureView);
        auto label = detailLabel({0, 24, 44, 16}, 12, caption);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTextColor(QBUtil::colorWithRed(120, 120, 120));
        button->addSubview(label);
        button->addTarget(self, action, pf::ControlEvent::TouchUpInside);
        header->addSubview(button);
        return button;
    };
    // Reset on every rebuild, so in edit mode there is no like button. likeBtnClick checks for
    // null before reading its tag.
    m_likeButton.reset();
    m_likeImageView.reset();
    // In edit mode there is one Edit button at w minus 59. Otherwise the message button is at w
    // minus 103 and the like button at w minus 59; with w of 320 that gives 217 and 261.
    if (m_fabiaotType == 1) {
        addAction(w - 59, "post_edit", "编辑", &QBLunTanDetailViewController::sixinBtnClick, m_sixinImageView);
    } else {
        addAction(w - 103, "post_sixin", "私聊", &QBLunTanDetailViewController::sixinBtnClick, m_sixinImageView);
        const bool praised = pf::integerAt(info, "ispraise") == 1;
        m_likeButton = addAction(w - 59, praised ? "post_like_1" : "post_like_0", "喜欢",
                                 &QBLunTanDetailViewController::likeBtnClick, m_likeImageView);
        // A tag of 1 marks the topic as already liked, and likeBtnClick then shows a toast instead
        // of sending.
        m_likeButton->setTag(praised ? 1 : 0);
    }

    // 15 points of top margin, a 40-point avatar and a 10-point gap put the separator at 65.
    double y = 15 + 40 + 10;
    // On the low-resolution screens the separator is 1.5 points thick instead of 1.
    m_lineView = pf::View::create({0, y, w, detailLowResolution() ? 1.5 : 1});
    m_lineView->setName("lineView");
    m_lineView->setBackgroundColor(QBUtil::colorWithRed(233, 233, 233));
    header->addSubview(m_lineView);

    const double textWidth = w - 30;
    const std::string title = detailShown(info, "topictitle");
    y += 22;
    m_titleLabel = pf::Label::create({15, y, textWidth, 0});
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(pf::LineBreakMode::TruncateTail);
    m_titleLabel->setAttributedText({title, 10, pf::Font::systemFont(18), std::nullopt});
    // The frame is set again after the text, using the measured height, because the label was
    // created zero points tall.
    m_titleLabel->setFrame({15, y, textWidth, detailTextHeight(title, 18, textWidth)});
    header->addSubview(m_titleLabel);
    y += m_titleLabel->frame().height() + 12;

    m_dateTimeLabel = detailLabel({15, y, textWidth, 17}, 14,
                                  QBUtil::rowTimeText(QBServer::dateFromServerTime(pf::textAt(info, "datetime"))));
    m_dateTimeLabel->setName("dateTimeLabel");
    m_dateTimeLabel->setTextColor(QBUtil::colorWithRed(153, 153, 153));
    header->addSubview(m_dateTimeLabel);
    // Moves past the 17-point date label and a 22-point gap to where the body starts.
    y += 17 + 22;

    const std::string body = detailShown(info, "topiccontent");
    // A text view keeps an 8-point margin on every side of its text.
    m_descriptionTextView = pf::TextView::create({15, y, textWidth, detailTextHeight(body, 16, textWidth - 16) + 16});
    m_descriptionTextView->setName("descriptionTextView");
    m_descriptionTextView->setFont(pf::Font::systemFont(16));
    m_descriptionTextView->setText(body);
    m_descriptionTextView->setEditable(false);
    m_descriptionTextView->setScrollEnabled(false);
    header->addSubview(m_descriptionTextView);
    double bottom = y + m_descriptionTextView->frame().height();

    m_dataImageShowWidth = pf::isPad() ? 994 : detailWidth() - 30;
    m_dataImageView.reset();
    if (m_dataImage) {
        const pf::Size size = m_dataImage->size();
        double pw = size.width;
        double ph = size.height;
        // Wide pictures are scaled down with their proportions kept. For example, 1000 by 500 on a
        // 320-point phone (290 shown) becomes 290 by 145; narrower pictures keep their own size.
        if (pw > m_dataImageShowWidth && pw > 0) {
            ph = ph * m_dataImageShowWidth / pw;
            pw = m_dataImageShowWidth;
        }
        bottom = addTopicPicture(*header, bottom, {pw, ph});
        m_dataImageView->setUserInteractionEnabled(true);
        auto press = pf::LongPressGestureRecognizer::create();
        // The press must be held for a full second before longPressToDo receives Began.
        press->setMinimumPressDuration(1.0);
        std::weak_ptr<QBLunTanDetailViewController> pressWeak = self;
        press->addTarget(std::weak_ptr<void>(self), [pressWeak](pf::GestureRecognizer& g) {
            if (auto me = pressWeak.lock()) me->longPressToDo(g);
        });
        m_dataImageView->addGestureRecognizer(press);
    }

    // Leaves 23 points below the last content. The 1-point bottom line takes the header's last
    // row.
    const double height = bottom + 23;
    m_bottomLineView = pf::View::create({0, height - 1, w, 1});
    m_bottomLineView->setBackgroundColor(QBUtil::colorWithRed(227, 227, 227));
    header->addSubview(m_bottomLineView);
    header->setFrame({0, 0, w, height});
    m_tableViewHeaderView = header;
    if (m_table) m_table->setTableHeaderView(header);
}

void QBLunTanDetailViewController::startPicture() {
    // The closure captures the raw `this` and puts the loader view straight onto the root view.
    startTopicPicture(15, [this](const std::shared_ptr<QBWebViewWithImage>& loader) { view()->addSubview(loader); });
}

// MARK: Requests

void QBLunTanDetailViewController::requestCommentList() {
    // m_requestDataSize is the page size sent with every request for a comment page.
    requestTopicPage(m_requestDataSize);
}

void QBLunTanDetailViewController::restartCommentList() {
    // The running page would land on the wrong page number: it is dropped, not appended.
    dropPageRequest();
    requestCommentList();
}

void QBLunTanDetailViewController::appendRows(const pf::Value& records) {
    // The report and delete handlers are passed so that each new cell calls back with its own
    // comment id.
    QBCommentRules::appendRows(records, detailWidth(), sharedSelf<QBLunTanDetailViewController>(),
                               &QBLunTanDetailViewController::reportComment,
                               &QBLunTanDetailViewController::deleteCommentButtonClick, m_thread.dataArray,
                               m_thread.cellArray);
    // Every cell is recoloured, including those that were already in the list.
    for (const auto& cell : m_thread.cellArray) cell->setBackgroundColor(QBUtil::colorWithRed(249, 249, 249));
}

// MARK: Replying

void QBLunTanDetailViewController::sendComment() {
    const std::string text = QBLunTanDetailRequests::trimmedReply(m_commentTextView->text());
    // The trimmed text is written back, so a reply of only blanks leaves the field empty when the
    // prompt appears.
    m_commentTextView->setText(text);
    if (text.empty()) {
        setPromptShown(true);
        toast(QBLunTanDetailRequests::kEmptyReplyText);
        return;
    }
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
    // The target comment and user are chosen by QBCommentRules from whether a comment row was
    // tapped and which one.
    const auto answered = QBCommentRules::answered(m_thread.dataArray, m_thread.isCommentClick, m_thread.commentIndex);
    start(QBLunTanDetailRequests::replyRequest(topicID(), answered.commentID, answered.userID, text), kSendRequest);
}

void QBLunTanDetailViewController::sendAnswered(const std::optional<pf::Value>& reply) {
    m_loadingView->setHidden(true);
    const std::string outcome = QBLunTanDetailRequests::replyOutcomeText(reply);
    toast(outcome);
    // replyOutcomeText returns one of the header's constants, so a string comparison is enough to
    // tell success. Any other outcome keeps the typed text and the list as they are.
    if (outcome != QBLunTanDetailRequests::kRepliedText) return;
    clearCommentBar();
    // trimForRefetch cuts the arrays and returns the page to resume from. The table reloads before
    // the refetch so its row count matches the shorter arrays.
    m_thread.page = QBCommentRules::trimForRefetch(m_thread.dataArray, m_thread.cellArray);
    m_table->reloadData();
    restartCommentList();
}

void QBLunTanDetailViewController::showLoginPrompt() { QBCommentRules::showLoginPrompt(false); }

void QBLunTanDetailViewController::biaoqingBtnClick() { m_emoji.toggle(m_commentTextView, *m_biaoqingBtn); }

void QBLunTanDetailViewController::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    const int row = QBCommentRules::rowIndex(m_thread.cellArray, reuseIdentifier);
    // A negative row means the cell was not found. m_commentNumber then keeps its earlier value,
    // and -1 means no comment is chosen.
    if (row >= 0) {
        m_thread.commentIndex = row;
        m_commentNumber = row;
    }
    if (m_commentNumber == -1) return;
    m_thread.isCommentClick = true;
    const pf::Value& record = m_thread.dataArray[static_cast<size_t>(m_commentNumber)];
    m_commentIamgeView->setImageWithURL(pf::textAt(record, "userimgurl"), pf::Image::named("user_header_default.png"));
    m_commentLabel->setText(detailShown(record, "remark"));
    m_commentTextView->becomeFirstResponder();
}

void QBLunTanDetailViewController::keyboardMoved(const pf::Notification& notification, int kind) {
    if (!m_table || !m_bottomView) return;
    const bool hiding = kind == kDetailKeyboardHide;
    const double keyboard =
        hiding
            ? 0
            : pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    const double tableHeight = listHeight() - kBarHeight - keyboard;
    // For example, a 568-point screen with a 216-point keyboard puts the bar at 352 minus
    // kBarHeight.
    const double barY = detailHeight() - kBarHeight - keyboard;
    // The preview appears only when the keyboard shows and a comment has been chosen. A change
    // event moves the bar and the table but leaves the preview in place.
    const bool showPreview = kind == kDetailKeyboardShow && m_commentNumber != -1;
    const double h = detailHeight();
    const double w = detailWidth();
    // Local copies of the shared pointers let the animation closure hold the views rather than
    // `this`.
    auto table = m_table;
    auto bottom = m_bottomView;
    auto preview = m_commentView;
    pf::View::animate(kKeyboardDuration, [=] {
        pf::Rect t = table->frame();
        t.size.height = tableHeight;
        table->setFrame(t);
        bottom->setFrame({0, barY, w, kBarHeight});
        const double ph = preview->frame().height();
        if (showPreview) preview->setFrame({0, barY - ph, w, ph});
        if (hiding) preview->setFrame({0, h, w, ph});
    });
    if (showPreview) m_commentView->setHidden(false);
    if (kind == kDetailKeyboardShow) m_occlusionView->setHidden(false);
    if (hiding) {
        m_commentView->setHidden(true);
        m_occlusionView->setHidden(true);
        // Hiding clears the chosen comment, so the next reply goes to the topic itself until a
        // comment row is tapped again.
        m_commentNumber = -1;
        m_thread.isCommentClick = false;
    }
}

// MARK: The list

void QBLunTanDetailViewController::prepareRow(RepostCommentCell& cell, size_t row) {
    std::weak_ptr<QBLunTanDetailViewController> weak = sharedSelf<QBLunTanDetailViewController>();
    // The blocks capture the comment id and a copy of the record rather than the row, so later
    // changes to the list cannot point them at another comment.
    const int id = QBCommentRules::commentID(m_thread.dataArray[row]);
    const pf::Value record = m_thread.dataArray[row];
    cell.setJubaoButtonBlock([weak, id] {
        if (auto me = weak.lock()) me->reportComment(id);
    });
    cell.setHeadImageButtonBlock([weak, record] {
        if (auto me = weak.lock()) me->openUserPage(record);
    });
    // Every row except the last gets a separator, 1024 points wide on iPad.
    if (row + 1 < m_thread.cellArray.size()) QBCommentRules::addSeparator(cell, pf::isPad() ? 1024 : detailWidth());
}

void QBLunTanDetailViewController::toast(const std::string& text) {
    comment_screen::toast(*view(), text, detailHeight());
}

// MARK: Actions

void QBLunTanDetailViewController::likeBtnClick() {
    // A tap while logged out does nothing, with no prompt.
    if (!WDUserManager::isLogin()) return;
    if (m_likeButton && m_likeButton->tag() == 1) {
        toast("你已经点过赞了");
        return;
    }
    std::weak_ptr<QBLunTanDetailViewController> weak = sharedSelf<QBLunTanDetailViewController>();
    QBLunTanDetailRequests::praise(m_infoDictionary,
                                   [weak](const pf::Value& reply) {
                                       auto me = weak.lock();
                                       if (!me) return;
                                       if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
                                           me->toast(QBLunTanDetailRequests::kPraiseFailedText);
                                           return;
                                       }
                                       // The new count is the stored count plus one; for example,
                                       // 4 becomes 5 and the label reads "5喜欢".
                                       const auto count = pf::integerAt(me->m_infoDictionary, "praisecount") + 1;
                                       if (me->m_likeImageView)
                                           me->m_likeImageView->setImage(pf::Image::named("post_like_1"));
                                       if (me->m_xihuanCountLabel)
                                           me->m_xihuanCountLabel->setText(std::to_string(count) + "喜欢");
                                       // Both values are stored as text, and they feed the like
                                       // state and count when the header is rebuilt.
                                       me->m_infoDictionary["praisecount"] = std::to_string(count);
                                       me->m_infoDictionary["ispraise"] = "1";
                                       me->toast(QBLunTanDetailRequests::kPraisedText);
                                   },
                                   {});
}

void QBLunTanDetailViewController::sixinBtnClick() {
    auto nav = navigationController();
    // In edit mode the message button opens the topic editor, with this screen as its delegate to
    // receive the edit.
    if (m_fabiaotType == 1) {
        auto editor = QBLunTanPostViewController::initWithNibName();
        editor->setDelegate(
            std::static_pointer_cast<QBLunTanPostViewControllerDelegate>(sharedSelf<QBLunTanDetailViewController>()));
        editor->setType(1);
        editor->setInfoDictionary(m_infoDictionary);
        if (nav) nav->pushViewController(editor, true);
        return;
    }
    if (!WDUserManager::isLogin()) {
        auto alert = QZAlertView::initWithText("未登录状态，不能完成此状态", "马上登录", std::string("暂不登录"));
        // "Log in now" switches the main tab bar to its tab at index 4.
        alert->setLeftBlock([] {
            if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(4);
        });
        alert->show();
        return;
    }
    if (QBLunTanDetailRequests::authorID(m_infoDictionary) == QBLunTanDetailRequests::currentUserID()) {
        toast("你不能对自己发送私信");
        return;
    }
    SixinInfo user;
    user.besenduserid = pf::textAt(m_infoDictionary, "userid");
    user.senduserid = pf::textAt(WDUserManager::localUserInfo(), "sid");
    user.singername = pf::textAt(m_infoDictionary, "username");
    user.singerimgurl = pf::textAt(m_infoDictionary, "userimgurl");
    auto conversation = WDDirectMessagesViewController::create();
    conversation->setUser(user);
    conversation->setType(0);
    conversation->setIstype(1);
    // Sent before the push, as viewWillAppear does, so the conversation screen starts in the same
    // notified state.
    postCenter("YES");
    if (nav) nav->pushViewController(conversation, true);
}

void QBLunTanDetailViewController::openUserPage(const pf::Value& record) {
    // The address check tells the header avatar, which passes m_infoDictionary itself, from a
    // comment's record; only comment records are logged.
    if (&record != &m_infoDictionary) pf::devLog("comment record: " + record.dump());
    auto page = QBOtherPersonalCenterViewController::create();
    page->setDic(record);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBLunTanDetailViewController::shareButtonClick() {
    auto sheet = QBShareView::initWithShareTitlesArray(TopicShare::titles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBLunTanDetailViewController>()));
    sheet->showInView(view());
}

void QBLunTanDetailViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    // The report entry opens the report screen for the topic. Every other index shares the topic
    // text and its picture, if there is one.
    if (buttonIndex == TopicShare::kReportIndex) {
        auto report = WDReportViewController::initWithNibName(WDReportViewController::kLayoutName);
        report->setTopicID(topicID());
        if (auto nav = navigationController()) nav->pushViewController(report, true);
        return;
    }
    TopicShare::share(buttonIndex, TopicShare::content(m_infoDictionary, m_dataImage));
}

void QBLunTanDetailViewController::weiboToast(TopicShare::WeiboResult result) {
    // No toast appears when TopicShare gives no text for the result.
    if (auto text = TopicShare::weiboToast(result)) toast(*text);
}

void QBLunTanDetailViewController::sinaweiboLoginSuccess() { weiboToast(TopicShare::WeiboResult::LoginSuccess); }
void QBLunTanDetailViewController::sinaweiboLoginFailed() { weiboToast(TopicShare::WeiboResult::LoginFailed); }
void QBLunTanDetailViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    TopicShare::storeWeiboName(user);
    weiboToast(TopicShare::WeiboResult::UserNameSuccess);
}
void QBLunTanDetailViewController::sinaweiboReceivedUserNameFailed() {
    weiboToast(TopicShare::WeiboResult::UserNameFailed);
}
void QBLunTanDetailViewController::sinaweiboShareSuccess() { weiboToast(TopicShare::WeiboResult::ShareSuccess); }
void QBLunTanDetailViewController::sinaweiboShareFailed() { weiboToast(TopicShare::WeiboResult::ShareFailed); }

void QBLunTanDetailViewController::reportComment(int commentID) {
    // Stays -1 when the id is no longer in the list; the action sheet then sends nothing.
    m_reportCommentIndex = -1;
    for (size_t i = 0; i < m_thread.dataArray.size(); ++i)
        if (QBCommentRules::commentID(m_thread.dataArray[i]) == commentID) {
            m_reportCommentIndex = static_cast<int>(i);
            break;
        }
    m_reportSheet = pf::ActionSheet::create(
        "请输入举报理由", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBLunTanDetailViewController>()),
        "取消", "", {"营销诈骗", "淫秽色情", "地域攻击", "其他理由"});
    m_reportSheet->showInView(*view());
}

void QBLunTanDetailViewController::deleteCommentButtonClick(int commentID) {
    m_thread.toDeletCommentID = commentID;
    m_deleteSheet = pf::ActionSheet::create(
        "删除评论", std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBLunTanDetailViewController>()),
        "取消", "删除");
    m_deleteSheet->showInView(*view());
}

void QBLunTanDetailViewController::actionSheetDidDismissWithButtonIndex(pf::ActionSheet& sheet, int buttonIndex) {
    // The two sheets are told apart by address. The member is reset at once, while `sheet` stays
    // usable as the reference passed in.
    if (&sheet == m_reportSheet.get()) {
        m_reportSheet.reset();
        if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0) return;
        // The bounds are checked again because the list may have changed while the sheet was open.
        if (m_reportCommentIndex < 0 || static_cast<size_t>(m_reportCommentIndex) >= m_thread.dataArray.size()) return;
        const int id = QBCommentRules::commentID(m_thread.dataArray[static_cast<size_t>(m_reportCommentIndex)]);
        // The chosen button's title is sent as the report reason.
        start(QBLunTanDetailRequests::reportRequest(sheet.buttonTitleAtIndex(buttonIndex), id), kReportRequest);
        return;
    }
    if (&sheet != m_deleteSheet.get()) return;
    m_deleteSheet.reset();
    // Only button index 0 goes on to delete; every other index, including cancel, returns.
    if (buttonIndex != 0) return;
    view()->bringSubviewToFront(m_deletingView.get());
    m_deletingView->setHidden(false);
    auto request = QBLunTanDetailRequests::deleteRequest(m_thread.toDeletCommentID);
    std::weak_ptr<QBLunTanDetailViewController> weak = sharedSelf<QBLunTanDetailViewController>();
    request->setCompletionBlock([weak](pf::HttpRequest& r) {
        auto me = weak.lock();
        // takeRequest decides whether this screen still owns the request. The tag carries the
        // comment id to deleteAnswered.
        if (me && me->takeRequest(r)) me->deleteAnswered(static_cast<int>(r.tag()), pf::parseJSON(r.responseString()));
    });
    request->setFailedBlock([weak](pf::HttpRequest& r) {
        auto me = weak.lock();
        if (me && me->takeRequest(r)) me->deleteAnswered(static_cast<int>(r.tag()), std::nullopt);
    });
    // The request is kept under kDeleteRequest before it starts, so takeRequest can find it when
    // either block fires.
    keep(request, kDeleteRequest);
    request->startAsynchronous();
}

void QBLunTanDetailViewController::reportAnswered(const std::optional<pf::Value>& reply) {
    // A missing reply and an unsuccessful one both show the failure toast; the error code is
    // logged only when a reply exists.
    if (reply && QBServer::isSuccess(*reply)) {
        toast(QBLunTanDetailRequests::kReportedText);
        return;
    }
    if (reply) pf::devLog("error code = " + QBServer::resultText(*reply).value_or(""));
    toast(QBLunTanDetailRequests::kReportFailedText);
}

void QBLunTanDetailViewController::lunTanPostDidEdit(QBLunTanPostViewController&, const std::string&,
                                                     const std::string&, const std::string&,
                                                     const pf::ImagePtr& image) {
    std::weak_ptr<QBLunTanDetailViewController> weak = sharedSelf<QBLunTanDetailViewController>();
    const bool hasPicture = image != nullptr;
    // m_editnumber is passed as the row in the user's published list that the edited topic came
    // from.
    QBLunTanDetailRequests::reread(m_editnumber, [weak, hasPicture](const pf::Value& topic) {
        auto me = weak.lock();
        if (!me) return;
        me->m_infoDictionary = topic;
        // With a picture, the download starts again; without one, the old picture is dropped so
        // the rebuilt header has none.
        if (hasPicture) me->startPicture();
        else me->m_dataImage = nullptr;
        me->setHeaderViewInfo();
        me->m_table->reloadData();
    });
}

void QBLunTanDetailViewController::longPressToDo(pf::GestureRecognizer& press) {
    // A long press reports several states; only Began opens the alert, so one press gives one
    // alert.
    if (press.state() != pf::GestureState::Began) return;
    auto alert = QZAlertView::initWithText("下载此张图片", "确定", std::string("取消"));
    std::weak_ptr<QBLunTanDetailViewController> weak = sharedSelf<QBLunTanDetailViewController>();
    alert->setLeftBlock([weak] {
        auto me = weak.lock();
        // The picture may have been cleared by an edit while the alert was open; in that case
        // nothing is saved.
        if (!me || !me->m_dataImage) return;
        pf::PhotoAlbum::shared().saveImage(me->m_dataImage, [weak](const std::optional<pf::PhotoAlbumError>& error) {
            if (auto page = weak.lock()) page->toast(error ? "保存图片失败" : "保存图片成功");
        });
    });
    alert->show();
}
