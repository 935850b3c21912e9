/*
 * Shows one forum topic in a panel pinned to the right edge of a 1024-wide view: a header with the
 * author, counts, title, date, body and picture, then a pull-to-refresh table of comments, then a
 * reply bar at the bottom. initWithNibName registers keyboard and weibo observers. viewDidLoad
 * resets the thread state in m_thread, builds the views and places them. reloadData fills the
 * header from m_dataDictionary and restarts the page request. Replies, reports and deletions go
 * out through start with a request tag, and their answers come back to sendAnswered and
 * reportAnswered. dismiss fades the panel out and returns every field to its starting state, so
 * the same controller can show the next topic.
 */
#include "forum/QBIPadLuntanDetailViewController.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "content/phone/QBCommentRules.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanReportViewController.h"
#include "forum/QBLunTanDetailRequests.h"
#include "forum/TopicShare.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "shell/AppDelegate.h"
#include "widgets/CommentInputViews.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace {

// True on system version 7.0 and above; loadSubviews leaves the panel at y 0 then, and otherwise
// lifts the whole panel 20 points so the top bar's 20-point offset is taken back.
bool padPanelFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

// Only the plain-resolution screen modes get the thicker header line.
bool padPanelLowResolution() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    // Compares the current mode size exactly, in both orientations; for example 1024×768 or
    // 768×1024 gives true, and the header line is then 1.5 points thick instead of 1.
    const auto is = [&](double w, double h) { return mode.width == w && mode.height == h; };
    return is(320, 480) || is(480, 320) || is(1024, 768) || is(768, 1024);
}

// Shared label maker: clear background, system font at the size, colour and text; callers change
// the font, alignment or scaling afterwards where they need to.
std::shared_ptr<pf::Label> padPanelLabel(const pf::Rect& frame, double size, const pf::Color& colour,
                                         const std::string& text) {
    auto label = pf::Label::create(frame);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(pf::Font::systemFont(size));
    label->setTextColor(colour);
    label->setText(text);
    return label;
}

// The height a text takes at the width with the header's line spacing of 10.
double padPanelTextHeight(const std::string& text, double size, double width, int lines) {
    auto probe = pf::Label::create({0, 0, width, 0});
    probe->setNumberOfLines(lines);
    probe->setAttributedText({text, 10, pf::Font::systemFont(size), std::nullopt});
    return probe->sizeThatFits({width, 100000}).height;
}

} // namespace

// Stops the conversation's timer when the controller is destroyed without passing through dismiss,
// which stops it in its completion.
QBIPadLuntanDetailViewController::~QBIPadLuntanDetailViewController() {
    if (m_conversation) m_conversation->stopTimer();
}

std::shared_ptr<QBIPadLuntanDetailViewController>
QBIPadLuntanDetailViewController::initWithNibName(const std::string& nibName) {
    // Observers are registered only after the controller exists as a shared object, because
    // observeNotifications needs sharedSelf.
    auto c = pf::ViewController::fromLayout<QBIPadLuntanDetailViewController>(nibName);
    c->observeNotifications();
    return c;
}

void QBIPadLuntanDetailViewController::observeNotifications() {
    auto& center = pf::NotificationCenter::defaultCenter();
    // Handlers hold only a weak pointer, so the notification center does not keep the controller
    // alive; a handler whose controller is gone does nothing.
    std::weak_ptr<QBIPadLuntanDetailViewController> weak = sharedSelf<QBIPadLuntanDetailViewController>();
    auto self = std::static_pointer_cast<const void>(sharedSelf<QBIPadLuntanDetailViewController>());
    center.addObserver(self, pf::Keyboard::kWillShowNotification, [weak](const pf::Notification& n) {
        if (auto me = weak.lock()) me->keyboardWillShow(n);
    });
    center.addObserver(self, pf::Keyboard::kWillHideNotification, [weak](const pf::Notification&) {
        if (auto me = weak.lock()) me->keyboardWillHide();
    });
    // Each call returns a separate handler that keeps the literal's pointer and shows it as a
    // panel toast.
    auto toastOn = [weak](const char* text) {
        return [weak, text](const pf::Notification&) {
            if (auto me = weak.lock()) me->panelToast(text);
        };
    };
    center.addObserver(self, QBSinaWeiboManager::kLoginFailedNotification, toastOn("新浪微博绑定失败:("));
    center.addObserver(self, QBSinaWeiboManager::kUserNameFailedNotification, toastOn("新浪微博绑定失败:("));
    center.addObserver(self, QBSinaWeiboManager::kUserNameSuccessNotification, [weak](const pf::Notification& n) {
        // The weibo user name is stored even when the controller no longer exists, since this runs
        // before weak.lock.
        WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(n.object, "name")));
        if (auto me = weak.lock()) me->panelToast("新浪微博绑定成功:)");
    });
    center.addObserver(self, QBSinaWeiboManager::kShareFailedNotification, toastOn("分享失败:("));
    center.addObserver(self, QBSinaWeiboManager::kShareSuccessNotification, toastOn("分享成功:)"));
}

void QBIPadLuntanDetailViewController::viewDidLoad() {
    // Order matters: loadData resets state, buildLayout creates the views, and loadSubviews reads
    // m_infoBottomView and m_infoBgView, so it must come after buildLayout.
    loadData();
    buildLayout();
    loadSubviews();
}

void QBIPadLuntanDetailViewController::loadData() {
    // Page 1 with kPageSize records per request; commentIndex -1 means no comment has been chosen
    // as the one being answered.
    m_thread.page = 1;
    m_requestSize = kPageSize;
    m_thread.commentIndex = -1;
    m_thread.isLoading = true;
    m_thread.isCommentClick = false;
    m_thread.dataArray.clear();
    m_thread.cellArray.clear();
}

// The views of the layout file: the panel with its top bar, the comment area and the reply bar.
void QBIPadLuntanDetailViewController::buildLayout() {
    auto self = sharedSelf<QBIPadLuntanDetailViewController>();
    auto root = view();
    // The root spans the full width but stays clear, so whatever lies beneath shows left of the
    // panel; touchesEnded dismisses on taps there.
    root->setFrame({0, 0, 1024, kScreenHeight});
    root->setBackgroundColor(pf::Color::clear());

    m_infoBottomView = pf::View::create({0, 0, kPanelWidth, kScreenHeight});
    m_infoBottomView->setName("infoBottomView");
    m_infoBottomView->setBackgroundColor(pf::Color::whiteColor());
    m_infoBottomView->setClipsToBounds(true);

    const double barTop = 20;
    // The bar starts 20 points down; on systems before 7 loadSubviews moves the whole panel up by
    // those 20 points.
    m_topBarView = pf::View::create({0, barTop, kPanelWidth, kTopBarHeight});
    m_topBarView->setName("topBarView");
    auto close = pf::Button::create(pf::ButtonType::Custom, {10, 5, 60, 30});
    close->setName("closeButton");
    close->setTitle("关闭");
    close->setTitleColor(pf::Color::rgb(77, 77, 77));
    close->addTarget(self, &QBIPadLuntanDetailViewController::closeButtonClick, pf::ControlEvent::TouchUpInside);
    m_topBarView->addSubview(close);
    auto title = padPanelLabel({80, 5, kPanelWidth - 160, 30}, 18, pf::Color::black(), "帖子详情");
    title->setFont(pf::Font::boldSystemFont(18));
    title->setTextAlignment(pf::TextAlignment::Center);
    m_topBarView->addSubview(title);
    auto more = pf::Button::create(pf::ButtonType::Custom, {kPanelWidth - 70, 5, 60, 30});
    more->setName("moreButton");
    more->setTitle("分享");
    more->setTitleColor(pf::Color::rgb(77, 77, 77));
    more->addTarget(self, &QBIPadLuntanDetailViewController::moreButtonClick, pf::ControlEvent::TouchUpInside);
    m_topBarView->addSubview(more);
    m_infoBottomView->addSubview(m_topBarView);

    const double areaTop = barTop + kTopBarHeight;
    // The comment area fills the space between the top bar and the reply bar: its height is
    // kScreenHeight − (20 + kTopBarHeight) − kReplyBarHeight.
    m_infoBgView = pf::View::create({0, areaTop, kPanelWidth, kScreenHeight - areaTop - kReplyBarHeight});
    m_infoBgView->setName("infoBgView");
    m_infoBottomView->addSubview(m_infoBgView);

    // The reply bar sits on the bottom edge; keyboardWillShow lifts it and keyboardWillHide puts
    // it back under m_infoBgView.
    m_textBgView = pf::View::create({0, kScreenHeight - kReplyBarHeight, kPanelWidth, kReplyBarHeight});
    m_textBgView->setName("textBgView");
    m_textBgView->setBackgroundColor(QBUtil::colorWithRed(243, 243, 243));
    m_facebtn = pf::Button::create(pf::ButtonType::Custom, {8, 10, 34, 30});
    m_facebtn->setName("facebtn");
    m_facebtn->setAccessibilityLabel("表情");
    m_facebtn->setImage(pf::Image::named("btn_publish_face_b.png"));
    m_facebtn->addTarget(self, &QBIPadLuntanDetailViewController::biaoqingBtnClick, pf::ControlEvent::TouchUpInside);
    m_textBgView->addSubview(m_facebtn);
    // The field starts after the 48 points given to the face button, and its width of kPanelWidth
    // − 116 leaves room for the send button at kPanelWidth − 62.
    m_textViewBgView = pf::View::create({48, 8, kPanelWidth - 116, 34});
    m_textViewBgView->setName("textViewBgView");
    m_textViewBgView->setBackgroundColor(pf::Color::whiteColor());
    m_textBgView->addSubview(m_textViewBgView);
    m_commentTextView = comment_input::field({0, 0, kPanelWidth - 116, 34}, "infoTextView", 15,
                                             std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_textViewBgView->addSubview(m_commentTextView);
    // The hint lies over the field at the same frame; setPromptShown decides whether it shows.
    m_promptTextView = comment_input::hint({0, 0, kPanelWidth - 116, 34}, "写评论", 15);
    m_textViewBgView->addSubview(m_promptTextView);
    m_sendBtn = comment_input::sendButton({kPanelWidth - 62, 10, 54, 30}, "detailSendBtn");
    m_sendBtn->addTarget(self, &QBIPadLuntanDetailViewController::sendButtonClick, pf::ControlEvent::TouchUpInside);
    m_textBgView->addSubview(m_sendBtn);
    m_infoBottomView->addSubview(m_textBgView);
}

void QBIPadLuntanDetailViewController::loadSubviews() {
    auto self = sharedSelf<QBIPadLuntanDetailViewController>();
    auto root = view();
    pf::Rect panel = m_infoBottomView->frame();
    // Right-aligns the panel: x = root width − panel width, for example 1024 − kPanelWidth.
    panel.origin.x = root->frame().width() - panel.width();
    if (!padPanelFromSeven()) panel.origin.y = -20;
    m_infoBottomView->setFrame(panel);
    root->addSubview(m_infoBottomView);

    const pf::Rect area = m_infoBgView->bounds();
    // Zero height for now; reloadTableViewHeaderViewSubviews rebuilds the header's contents and
    // sets its real height.
    m_tableViewHeaderView = pf::View::create({0, 0, area.width(), 0});
    m_tableViewHeaderView->setName("tableViewHeaderView");
    m_tableViewHeaderView->setBackgroundColor(pf::Color::whiteColor());

    m_table = pf::TableView::create(area, pf::TableViewStyle::Plain);
    m_table->setName("commentTable");
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(QBUtil::colorWithRed(246, 242, 243));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setTableHeaderView(m_tableViewHeaderView);
    m_infoBgView->addSubview(m_table);

    const pf::Rect list = m_table->frame();
    // The refresh header sits above the table's content, at minus the table height, so it only
    // comes into view when the list is pulled down or the inset is widened as in reloadData.
    m_tableHeaderView =
        NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()}, nullptr, nullptr);
    m_tableHeaderView->setBackgroundColor(pf::Color::whiteColor());
    m_tableHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_table->addSubview(m_tableHeaderView);

    // Both busy views cover only the panel's column, over its full height, and stay hidden until a
    // send or a delete starts.
    m_loadingView = QBLoadingView::initWithTitleText(QBLunTanDetailRequests::kSendingText,
                                                     {panel.x(), 0, panel.width(), kScreenHeight});
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
    m_deletingView = QBLoadingView::initWithTitleText(QBLunTanDetailRequests::kDeletingText,
                                                      {panel.x(), 0, panel.width(), kScreenHeight});
    m_deletingView->setHidden(true);
    root->addSubview(m_deletingView);

    m_textViewBgView->layer().setCornerRadius(4);
    m_textViewBgView->setClipsToBounds(true);

    // Created once and reused for every topic report; alpha 0 keeps it unseen until
    // showTopicReport fades it in.
    m_report = QBIPadLuntanReportViewController::initWithNibName(QBIPadLuntanReportViewController::kLayoutName);
    m_report->view()->setAlpha(0);
}

void QBIPadLuntanDetailViewController::touchesEnded(const pf::TouchSet& touches, const pf::Event* event) {
    // With no touch, or before the panel exists, the base class handles the event.
    if (touches.empty() || !m_infoBottomView) return pf::ViewController::touchesEnded(touches, event);
    // A touch that ends left of the panel's x closes the panel.
    if (touches.anyObject().locationInView(view().get()).x < m_infoBottomView->frame().x()) dismiss();
}

// MARK: Opening

void QBIPadLuntanDetailViewController::changUncommentcount() {
    // Marks the topic as looked at only when shouldLookMyTopic allows it for m_dataDictionary.
    if (QBLunTanDetailRequests::shouldLookMyTopic(m_dataDictionary))
        QBLunTanDetailRequests::lookMyTopic(m_dataDictionary);
}

void QBIPadLuntanDetailViewController::reloadData() {
    // Makes sure the view, and therefore the subviews built in viewDidLoad, exist before the
    // header is rebuilt.
    view();
    reloadTableViewHeaderViewSubviews();
    requestImage();
    m_table->reloadData();
    m_thread.isLoading = true;
    m_tableHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
    m_tableHeaderView->refreshLastUpdatedDate();
    // A 65-point inset and offset keep the refresh header visible in its loading state while the
    // first page is fetched.
    m_table->setContentInset({65, 0, 0, 0});
    m_table->setContentOffset({0, -65});
    // A page still on its way belongs to the topic shown before.
    restartRequestData();
}

void QBIPadLuntanDetailViewController::setType(int type) {
    m_type = type;
    applyType();
}

void QBIPadLuntanDetailViewController::applyType() {
    // Before the header has been built there is nothing to update;
    // reloadTableViewHeaderViewSubviews calls applyType again once the buttons exist.
    if (!m_sixinLabel) return;
    // Type 1 hides the letter icon and all praise controls, shows the edit icon and switches the
    // caption; any other value gives the letter layout.
    const bool own = m_type == 1;
    m_sixinImageView->setHidden(own);
    m_likeBtn->setHidden(own);
    m_likeLabel->setHidden(own);
    m_likeImageView->setHidden(own);
    m_editImageView->setHidden(!own);
    m_sixinLabel->setText(own ? "编辑" : "私信");
}

// MARK: Header

void QBIPadLuntanDetailViewController::reloadTableViewHeaderViewSubviews() {
    auto self = sharedSelf<QBIPadLuntanDetailViewController>();
    auto header = m_tableViewHeaderView;
    const pf::Value& info = m_dataDictionary;
    // Removes from a copy of the subview list, because each removeFromSuperview changes the
    // header's own list.
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(header->subviews())) sub->removeFromSuperview();
    m_facebtn->setImage(pf::Image::named("btn_publish_face_b.png"));
    const double w = header->frame().width();
    // Picture width is a quarter of the text width; for a 450-wide header, (450 − 30) / 4 = 105.
    m_dataImageShowWidth = (w - 30) / 4;

    m_avatarView = pf::ImageView::create({15, 10, 40, 40});
    m_avatarView->setName("avatarView");
    m_avatarView->layer().setCornerRadius(20);
    m_avatarView->setClipsToBounds(true);
    m_avatarView->setImageWithURL(pf::textAt(info, "userimgurl"), pf::Image::named("user_header_default.png"));
    header->addSubview(m_avatarView);
    // A clear button over the round avatar, with the same frame, takes the taps and opens the
    // author's page.
    m_avatarButton = pf::Button::create(pf::ButtonType::Custom, m_avatarView->frame());
    m_avatarButton->setName("headImageButton");
    m_avatarButton->setAccessibilityLabel("作者头像");
    m_avatarButton->addTarget(self, &QBIPadLuntanDetailViewController::headImageButton,
                              pf::ControlEvent::TouchUpInside);
    header->addSubview(m_avatarButton);

    const pf::Rect name{70, 10, 255, 17};
    auto nameLabel = padPanelLabel(name, 15, pf::Color::black(), pf::textAt(info, "username"));
    nameLabel->setName("nameLabel");
    nameLabel->setAdjustsFontSizeToFitWidth(true);
    nameLabel->setMinimumScaleFactor(0.5);
    header->addSubview(nameLabel);
    // The counts row starts 10 below the name: 10 + 17 + 10 = 37.
    const double countsY = name.y() + name.height() + 10;
    const pf::Color countColour = QBUtil::colorWithRed(75, 81, 135);
    m_xihuanCountLabel = padPanelLabel({name.x(), countsY, 60, 12}, 12, countColour,
                                       std::to_string(pf::integerAt(info, "praisecount")) + "喜欢");
    m_xihuanCountLabel->setName("xihuanCountLabel");
    header->addSubview(m_xihuanCountLabel);
    m_commentCountLabel = padPanelLabel({name.x() + 60, countsY, 60, 12}, 12, countColour,
                                        std::to_string(pf::integerAt(info, "commentcount")) + "评论");
    m_commentCountLabel->setName("commentCountLabel");
    header->addSubview(m_commentCountLabel);

    // The letter-or-edit and praise buttons: an icon beside a caption.
    const pf::Color captionColour = QBUtil::colorWithRed(208, 47, 32);
    // Buttons align to the name's middle: 10 + 17 / 2 = 18.5.
    const double buttonsY = name.y() + name.height() / 2;
    m_sixinBtn = pf::Button::create(pf::ButtonType::Custom, {375, buttonsY, 60, 30});
    m_sixinBtn->setName("sixinBtn");
    m_sixinImageView = pf::ImageView::withImage(pf::Image::named("post_sixin"));
    m_sixinImageView->setFrame({4, 7, 16, 16});
    m_sixinBtn->addSubview(m_sixinImageView);
    m_editImageView = pf::ImageView::withImage(pf::Image::named("post_edit"));
    m_editImageView->setFrame({4, 7, 16, 16});
    m_editImageView->setHidden(true);
    m_sixinBtn->addSubview(m_editImageView);
    m_sixinLabel = padPanelLabel({22, 0, 38, 30}, 12, captionColour, "私信");
    m_sixinLabel->setTextAlignment(pf::TextAlignment::Center);
    m_sixinBtn->addSubview(m_sixinLabel);
    m_sixinBtn->addTarget(self, &QBIPadLuntanDetailViewController::sixinBtnClick, pf::ControlEvent::TouchUpInside);
    header->addSubview(m_sixinBtn);

    // The praise button sits 6 points left of the letter button: 375 − 6 − 60 = 309.
    m_likeBtn = pf::Button::create(pf::ButtonType::Custom, {375 - 6 - 60, buttonsY, 60, 30});
    m_likeBtn->setName("likeBtn");
    m_likeImageView = pf::ImageView::create({4, 7, 16, 16});
    const std::string praised = pf::textAt(info, "ispraise");
    // A missing or empty ispraise counts as "0"; any value other than "1" or "0" sets no image,
    // and the tag is still 0.
    const std::string state = praised.empty() ? "0" : praised;
    if (state == "1") m_likeImageView->setImage(pf::Image::named("post_like_1"));
    if (state == "0") m_likeImageView->setImage(pf::Image::named("post_like_0"));
    // Tag 1 marks an already praised topic; likeBtnClick refuses a second praise on that tag.
    m_likeBtn->setTag(state == "1" ? 1 : 0);
    m_likeBtn->addSubview(m_likeImageView);
    m_likeLabel = padPanelLabel({22, 0, 38, 30}, 12, captionColour, "喜欢");
    m_likeLabel->setTextAlignment(pf::TextAlignment::Center);
    m_likeBtn->addSubview(m_likeLabel);
    m_likeBtn->addTarget(self, &QBIPadLuntanDetailViewController::likeBtnClick, pf::ControlEvent::TouchUpInside);
    header->addSubview(m_likeBtn);
    // The header buttons now exist, so the type's visibility rules can be applied.
    applyType();

    // The line goes under the 40-high avatar, which starts at 10, with 10 below it: y 60.
    const double lineY = 10 + 40 + 10;
    const double lineThickness = padPanelLowResolution() ? 1.5 : 1;
    auto line = pf::View::create({0, lineY, w, lineThickness});
    line->setName("headerLine");
    line->setBackgroundColor(QBUtil::colorWithRed(233, 233, 233));
    header->addSubview(line);

    const double textWidth = w - 30;
    // The title starts 22 below the line: 60 + 1 + 22 = 83, or 83.5 with the thicker line.
    double y = lineY + lineThickness + 22;
    const std::string titleText = QBServer::shownText(pf::textAt(info, "topictitle"));
    auto titleLabel = pf::Label::create({15, y, textWidth, 0});
    titleLabel->setName("titleLabel");
    titleLabel->setNumberOfLines(127);
    titleLabel->setLineBreakMode(pf::LineBreakMode::TruncateTail);
    titleLabel->setAttributedText({titleText, 10, pf::Font::systemFont(18), QBUtil::colorWithRed(41, 41, 41)});
    // The frame is set after the attributed text, at the height measured with the same font,
    // spacing and 127-line cap.
    titleLabel->setFrame({15, y, textWidth, padPanelTextHeight(titleText, 18, textWidth, 127)});
    header->addSubview(titleLabel);
    y += titleLabel->frame().height() + 12;

    const double when = QBServer::dateFromServerTime(pf::textAt(info, "datetime"));
    m_dateLabel = padPanelLabel({15, y, textWidth, 13}, 14, QBUtil::colorWithRed(135, 135, 135),
                                pf::DateFormatter::shared("yyyy-MM-dd HH:mm").format(when));
    m_dateLabel->setName("dateLabel");
    header->addSubview(m_dateLabel);
    // Moves past the 13-high date label and a 12-point gap.
    y += 13 + 12;

    const std::string body = QBServer::shownText(pf::textAt(info, "topiccontent"));
    // A text view keeps an 8-point margin on every side of its text.
    auto content = pf::TextView::create({15, y, 420, padPanelTextHeight(body, 16, 420 - 16, 0) + 16});
    content->setName("contentTextView");
    content->setFont(pf::Font::systemFont(16));
    content->setTextColor(QBUtil::colorWithRed(135, 135, 135));
    content->setText(body);
    content->setEditable(false);
    content->setScrollEnabled(false);
    header->addSubview(content);
    double bottom = y + content->frame().height();

    // Cleared on each rebuild so a picture view from the previous topic is not reused.
    m_dataImageView.reset();
    if (m_dataImage) {
        const pf::Size size = m_dataImage->size();
        // Keeps the aspect ratio at the shown width; an 800×600 picture at width 105 gets 600 ×
        // 105 / 800 = 78.75, and a zero width gives 0.
        const double ph = size.width > 0 ? size.height * m_dataImageShowWidth / size.width : 0;
        // addTopicPicture's return becomes the new bottom, and the tap button below takes
        // m_dataImageView's frame.
        bottom = addTopicPicture(*header, bottom, {m_dataImageShowWidth, ph});
        auto tap = pf::Button::create(pf::ButtonType::Custom, m_dataImageView->frame());
        tap->setName("imageViewTap");
        tap->setAccessibilityLabel("帖子图片");
        tap->addTarget(self, &QBIPadLuntanDetailViewController::imageViewTap, pf::ControlEvent::TouchUpInside);
        header->addSubview(tap);
    }
    // The loader stays in the header, unseen, until its picture is in.
    if (m_pictureLoader) header->addSubview(m_pictureLoader);

    // 23 points of space below the last item; the 2-point bottom line fills the header's last two
    // points.
    const double height = bottom + 23;
    auto bottomLine = pf::View::create({0, height - 2, w, 2});
    bottomLine->setName("headerBottomLine");
    bottomLine->setBackgroundColor(QBUtil::colorWithRed(227, 227, 227));
    header->addSubview(bottomLine);
    header->setFrame({0, 0, w, height});
    // Sets the header again so the table takes its new height.
    m_table->setTableHeaderView(header);
}

void QBIPadLuntanDetailViewController::requestImage() {
    // The loader goes into the header hidden; pictureTaken takes it out once it is done.
    startTopicPicture(0, [this](const std::shared_ptr<QBWebViewWithImage>& loader) {
        loader->setName("pictureLoader");
        loader->setHidden(true);
        m_tableViewHeaderView->addSubview(loader);
    });
}

void QBIPadLuntanDetailViewController::pictureTaken(QBWebViewWithImage& loader) {
    // Ignores a loader that is not the current one, such as one started for an earlier topic.
    if (m_pictureLoader.get() != &loader) return;
    m_pictureLoader->removeFromSuperview();
    m_pictureLoader.reset();
}

void QBIPadLuntanDetailViewController::imageViewTap() {
    // Hands the picture's upload URL and the loaded image to the m_imageTap callback, if one is
    // set.
    if (m_imageTap) m_imageTap(pf::textAt(m_dataDictionary, "uploadimgurl"), m_dataImage);
}

// MARK: Requests

void QBIPadLuntanDetailViewController::requestData() {
    // Asks for m_requestSize records; loadData sets that to kPageSize.
    requestTopicPage(m_requestSize);
}

void QBIPadLuntanDetailViewController::restartRequestData() {
    // Drops any page still pending before asking again, so at most one page request is in flight.
    dropPageRequest();
    requestData();
}

void QBIPadLuntanDetailViewController::appendRows(const pf::Value& records) {
    // Builds one comment cell per record, in the order of the records.
    appendEach(records, [this](const pf::Value& record) { return creatLunTanCommentCellWithInfo(record); });
}

std::shared_ptr<RepostiPadCommentCell>
QBIPadLuntanDetailViewController::creatLunTanCommentCellWithInfo(const pf::Value& record) {
    // The comment ID, as text, becomes the cell's reuse identifier; the comment button's handler
    // finds the row again by that string.
    const int commentID = QBCommentRules::commentID(record);
    auto cell = RepostiPadCommentCell::initWithStyle(
        pf::TableViewCellStyle::Default, std::to_string(commentID), pf::textAt(record, "userimgurl"),
        pf::textAt(record, "userimgguid"), false, pf::textAt(record, "username"), QBCommentRules::bodyText(record),
        QBCommentRules::dateText(record), true);
    cell->showJubaoButton();
    auto remove = cell->deleteCommentButton();
    // The delete button covers the cell from its top down to the cell's line view.
    remove->setFrame({0, 0, cell->frame().width(), cell->lineView()->frame().y()});
    // The tag carries the comment ID to deleteCommentButtonClick.
    remove->setTag(commentID);
    remove->addTarget(sharedSelf<QBIPadLuntanDetailViewController>(),
                      &QBIPadLuntanDetailViewController::deleteCommentButtonClick, pf::ControlEvent::TouchUpInside);
    const int mine = QBLunTanDetailRequests::currentUserID();
    // Enabled only when a user ID is known (not 0) and matches the comment's author.
    remove->setEnabled(mine != 0 && QBCommentRules::userID(record) == mine);
    cell->setDelegate(
        std::static_pointer_cast<RepostiPadCommentCellDelegate>(sharedSelf<QBIPadLuntanDetailViewController>()));
    return cell;
}

// MARK: Replying

void QBIPadLuntanDetailViewController::sendButtonClick() { send(); }

void QBIPadLuntanDetailViewController::send() {
    // Blanks only: a reply keeps its line breaks.
    const std::string text = pf::trimWhitespace(m_commentTextView->text());
    m_commentTextView->setText(text);
    // An empty reply shows the hint again and an alert centred in the header, and nothing is sent.
    if (text.empty()) {
        setPromptShown(true);
        const pf::Rect header = m_tableViewHeaderView->bounds();
        auto alert = CustomAlertView::initWithFrame({0, (header.height() - 60) / 2, header.width(), 60},
                                                    QBLunTanDetailRequests::kEmptyReplyText);
        m_tableViewHeaderView->addSubview(alert);
        alert->show();
        return;
    }
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
    // Chooses the comment and user being answered from isCommentClick and commentIndex, which the
    // comment button sets.
    const auto answered = QBCommentRules::answered(m_thread.dataArray, m_thread.isCommentClick, m_thread.commentIndex);
    auto request = QBLunTanDetailRequests::replyRequest(topicID(), answered.commentID, answered.userID, text);
    // Sent under kSendRequest; the answer comes back to sendAnswered.
    start(request, kSendRequest);
}

void QBIPadLuntanDetailViewController::sendAnswered(const std::optional<pf::Value>& reply) {
    m_loadingView->setHidden(true);
    // The outcome text is shown as a toast whatever it is; only kRepliedText goes on to clear the
    // bar and reload.
    const std::string outcome = QBLunTanDetailRequests::replyOutcomeText(reply);
    toast(outcome);
    if (outcome != QBLunTanDetailRequests::kRepliedText) return;
    clearCommentBar();
    // Read the last page again, so the new comment shows where the server puts it.
    dropPartialPage(static_cast<size_t>(m_requestSize));
    restartRequestData();
}

void QBIPadLuntanDetailViewController::showLoginPrompt() {
    QBAlertView::initWithText(kLoginToReplyText, "确定", std::nullopt)->show();
}

// Switches the face button between the emoji input and the keyboard for the reply field.
void QBIPadLuntanDetailViewController::biaoqingBtnClick() { m_emoji.toggle(m_commentTextView, *m_facebtn); }

void QBIPadLuntanDetailViewController::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    // Marks the reply as answering a comment even if no row matches; commentIndex then keeps its
    // previous value.
    m_thread.isCommentClick = true;
    m_commentTextView->becomeFirstResponder();
    for (size_t row = 0; row < m_thread.cellArray.size(); ++row) {
        // Finds the row whose reuse identifier equals the comment ID string, records it as the
        // comment being answered and scrolls it just above the reply bar.
        if (m_thread.cellArray[row]->reuseIdentifier() != reuseIdentifier) continue;
        m_thread.commentIndex = static_cast<int>(row);
        m_table->scrollToRowAtIndexPath({0, static_cast<int>(row)}, pf::TableViewScrollPosition::Bottom, true);
        break;
    }
}

// MARK: Keyboard and closing

void QBIPadLuntanDetailViewController::keyboardWillShow(const pf::Notification& notification) {
    if (!m_table) return;
    const double keyboard =
        pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    auto bar = m_textBgView;
    auto table = m_table;
    // The bar sits just above the keyboard; for kScreenHeight 768 and a 352-high keyboard, y = 768
    // − 352 − kReplyBarHeight.
    const double barY = kScreenHeight - keyboard - kReplyBarHeight;
    // The table shrinks to the space between the top bar and the lifted reply bar.
    const double tableHeight = kScreenHeight - 20 - kTopBarHeight - keyboard - kReplyBarHeight;
    pf::View::animate(kKeyboardDuration, [bar, table, barY, tableHeight] {
        pf::Rect b = bar->frame();
        b.origin.y = barY;
        bar->setFrame(b);
        pf::Rect t = table->frame();
        t.size.height = tableHeight;
        table->setFrame(t);
    });
}

void QBIPadLuntanDetailViewController::keyboardWillHide() {
    if (!m_table) return;
    auto bar = m_textBgView;
    auto table = m_table;
    // m_infoBgView is never resized by keyboardWillShow, so its frame still gives the resting
    // layout: the bar just below it and the table filling it.
    const pf::Rect area = m_infoBgView->frame();
    pf::View::animate(kKeyboardDuration, [bar, table, area] {
        pf::Rect b = bar->frame();
        b.origin.y = area.y() + area.height();
        bar->setFrame(b);
        table->setFrame({0, 0, area.width(), area.height()});
    });
}

void QBIPadLuntanDetailViewController::closeButtonClick() {
    auto d = delegate();
    // A delegate that answers closeButtonClick closes the panel itself; otherwise the panel
    // dismisses on its own.
    if (d && d->answersCloseButtonClick()) return d->closeButtonClick();
    dismiss();
}

void QBIPadLuntanDetailViewController::dismiss() {
    // An opener that closes the panel from closeButtonClick would otherwise come back here.
    if (m_dismissing) return;
    m_dismissing = true;
    std::weak_ptr<QBIPadLuntanDetailViewController> weak = sharedSelf<QBIPadLuntanDetailViewController>();
    auto root = view();
    pf::View::animate(
        kFadeDuration, [root] { root->setAlpha(0); },
        [weak](bool) {
            auto me = weak.lock();
            if (!me) return;
            // A conversation left open would go on polling after the panel has gone.
            if (me->m_conversation) me->m_conversation->stopTimer();
            if (me->m_ccdView) me->m_ccdView->removeFromSuperview();
            if (me->m_mvcView) me->m_mvcView->removeFromSuperview();
            me->m_ccdView.reset();
            me->m_mvcView.reset();
            me->m_conversation.reset();
            me->m_userPage.reset();
            me->view()->removeFromSuperview();
            // An empty object, so header lookups for the next topic find no leftover values.
            me->m_dataDictionary = pf::Value::object();
            me->m_commentTextView->setText("");
            me->m_commentTextView->resignFirstResponder();
            me->setPromptShown(true);
            me->m_thread.dataArray.clear();
            me->m_thread.cellArray.clear();
            me->m_table->reloadData();
            me->m_tableHeaderView->setState(NIVRefreshTableHeaderView::kNormal);
            me->m_thread.isLoading = false;
            me->m_dataImage.reset();
            me->m_thread.page = 1;
            me->m_thread.commentIndex = -1;
            me->m_thread.isCommentClick = false;
            // Cleared last, so a dismiss requested during the fade is ignored until the reset is
            // done.
            me->m_dismissing = false;
        });
    auto d = delegate();
    // The delegate is told when the fade starts; if it calls back into dismiss, m_dismissing stops
    // a second fade.
    if (d && d->answersCloseButtonClick()) d->closeButtonClick();
}

// MARK: The list

void QBIPadLuntanDetailViewController::prepareRow(RepostiPadCommentCell& cell, size_t row) {
    std::weak_ptr<QBIPadLuntanDetailViewController> weak = sharedSelf<QBIPadLuntanDetailViewController>();
    // Each block keeps its row index and only a weak pointer, so the cell does not keep the
    // controller alive.
    cell.setJubaoButtonBlock([weak, row] {
        if (auto me = weak.lock()) me->reportCommentAtRow(row);
    });
    cell.setHeadButtonBlock([weak, row] {
        if (auto me = weak.lock()) me->openUserPageAtRow(row);
    });
    cell.contentView()->setBackgroundColor(pf::Color::clear());
}

// MARK: Actions

void QBIPadLuntanDetailViewController::likeBtnClick() {
    // Tag 1 comes from ispraise "1", so an already praised topic only gets a toast.
    if (m_likeBtn->tag() == 1) return toast(kAlreadyPraisedText);
    requestispraise();
}

void QBIPadLuntanDetailViewController::requestispraise() {
    // Without a login nothing is sent and only a toast is shown.
    if (!WDUserManager::isLogin()) return toast(kNotLoggedInText);
    std::weak_ptr<QBIPadLuntanDetailViewController> weak = sharedSelf<QBIPadLuntanDetailViewController>();
    QBLunTanDetailRequests::praise(m_dataDictionary,
                                   [weak](const pf::Value& reply) {
                                       auto me = weak.lock();
                                       if (!me) return;
                                       const auto result = pf::integerAt(reply, "result");
                                       // Result 1000 shows the count from m_dataDictionary plus
                                       // one and the praised icon, then tells the delegate; 1010
                                       // gives kLoginExpiredText; any other result gives
                                       // kNetworkErrorText.
                                       if (result == 1000) {
                                           const auto likes = pf::integerAt(me->m_dataDictionary, "praisecount") + 1;
                                           me->m_xihuanCountLabel->setText(std::to_string(likes) + "喜欢");
                                           me->toast(QBLunTanDetailRequests::kPraisedText);
                                           me->m_likeImageView->setImage(pf::Image::named("post_like_1"));
                                           auto d = me->delegate();
                                           if (d && d->answersPraiseSuccess()) d->praiseSuccess();
                                       } else if (result == 1010) {
                                           me->toast(kLoginExpiredText);
                                       } else {
                                           me->toast(kNetworkErrorText);
                                       }
                                   },
                                   {});
}

void QBIPadLuntanDetailViewController::sixinBtnClick() {
    // For the user's own topic (type 1) this button edits instead of opening a letter.
    if (m_type == 1) return editBtnClick();
    if (!WDUserManager::isLogin()) {
        // Not logged in: the alert's left button jumps to the account tab, and no conversation is
        // opened.
        auto alert = QZAlertView::initWithText(kLetterLoginText, "马上登录", std::string("暂不登录"));
        alert->setLeftBlock([] {
            if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(kAccountTab);
        });
        alert->show();
        return;
    }
    const int author = QBLunTanDetailRequests::authorID(m_dataDictionary);
    const int me = QBLunTanDetailRequests::currentUserID();
    // Letters to oneself are refused with a toast.
    if (author == me) return toast(kLetterToSelfText);
    SixinInfo entry;
    entry.besenduserid = std::to_string(author);
    entry.senduserid = std::to_string(me);
    entry.singername = pf::textAt(m_dataDictionary, "username");
    entry.singerimgurl = pf::textAt(m_dataDictionary, "userimgurl");
    // Stops the old conversation's timer and removes its view before a new conversation replaces
    // it.
    if (m_conversation) m_conversation->stopTimer();
    if (m_ccdView) m_ccdView->removeFromSuperview();
    m_conversation = WDDirectMessagesViewController::create();
    m_conversation->setUser(entry);
    m_conversation->setType(0);
    m_conversation->setIstype(1);
    m_ccdView = m_conversation->view();
    // The conversation slides in over the panel from its right edge.
    slideIn(m_ccdView);
    m_conversation->reloadData();
}

void QBIPadLuntanDetailViewController::editBtnClick() {
    auto d = delegate();
    // Hands the topic dictionary to the delegate for editing, then closes the panel.
    if (d && d->answersClickEditBtnWithDict()) d->ipadLuntanDetailViewControllerClickEditBtnWithDict(m_dataDictionary);
    closeButtonClick();
}

void QBIPadLuntanDetailViewController::slideIn(const std::shared_ptr<pf::View>& sub) {
    const pf::Rect panel = m_infoBottomView->frame();
    // Starts one panel width to the right, out of view because the panel clips its subviews, then
    // animates to x 0.
    sub->setFrame({panel.width(), 0, panel.width(), panel.height()});
    m_infoBottomView->addSubview(sub);
    pf::View::animate(kSlideDuration, [sub, panel] { sub->setFrame({0, 0, panel.width(), panel.height()}); });
}

void QBIPadLuntanDetailViewController::headImageButton() { openUserPage(m_dataDictionary); }

void QBIPadLuntanDetailViewController::openUserPageAtRow(size_t row) {
    // An out-of-range row does nothing; the user page gets a dictionary holding only that
    // comment's userid.
    if (row >= m_thread.dataArray.size()) return;
    pf::Value dic = pf::Value::object();
    dic["userid"] = pf::member(m_thread.dataArray[row], "userid");
    openUserPage(dic);
}

void QBIPadLuntanDetailViewController::openUserPage(const pf::Value& dic) {
    // Removes the previous user page's view before the new page replaces it.
    if (m_mvcView) m_mvcView->removeFromSuperview();
    m_userPage = QBOtherPersonalCenterViewController::create();
    m_userPage->setDic(dic);
    m_userPage->setIsluntan(true);
    m_userPage->setDelegate(std::static_pointer_cast<QBOtherPersonalCenterViewControllerDelegate>(
        sharedSelf<QBIPadLuntanDetailViewController>()));
    m_mvcView = m_userPage->view();
    slideIn(m_mvcView);
}

void QBIPadLuntanDetailViewController::moreButtonClick() {
    // The sheet lists the share titles; the choice comes back to
    // shareViewDidSelecteWithButtonIndex.
    auto sheet = QBShareView::initWithShareTitlesArray(TopicShare::titles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBIPadLuntanDetailViewController>()));
    sheet->showInView(view());
}

void QBIPadLuntanDetailViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    // The report index opens the report form; every other index shares the topic's text and
    // picture.
    if (buttonIndex == TopicShare::kReportIndex) return showTopicReport();
    TopicShare::share(buttonIndex, TopicShare::content(m_dataDictionary, m_dataImage), true);
}

void QBIPadLuntanDetailViewController::showTopicReport() {
    // Logs the page view's begin and end at once, both before the form is shown.
    pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_luntan_report_in");
    pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_luntan_report_out");
    const auto tab = m_hudong.lock();
    std::shared_ptr<pf::View> host = tab ? tab->view() : nullptr;
    // Uses the view of the controller in m_hudong while it exists, otherwise the key window; with
    // neither, no form is shown.
    if (!host) host = pf::Application::shared().keyWindow();
    if (!host) return;
    // The reused form gets this topic's ID and rebuilds its views, then fades in on the host.
    m_report->setTopicID(pf::integerAt(m_dataDictionary, "topicid"));
    m_report->reloadSubviews();
    auto form = m_report->view();
    host->addSubview(form);
    pf::View::animate(kReportFade, [form] { form->setAlpha(1); });
}

void QBIPadLuntanDetailViewController::QBOtherPersonalCenterViewControllerIsluntan(QBOtherPersonalCenterViewController&,
                                                                                   bool) {}

void QBIPadLuntanDetailViewController::reportCommentAtRow(size_t row) {
    // The row is kept for actionSheetDidDismissWithButtonIndex, which reports the comment that row
    // holds.
    m_reportCommentIndex = static_cast<int>(row);
    auto sheet = pf::ActionSheet::create(
        kReportSheetTitle,
        std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBIPadLuntanDetailViewController>()), "", "",
        QBCommentRules::reportReasons());
    sheet->setTag(kReportSheetTag);
    sheet->showInView(*view());
}

void QBIPadLuntanDetailViewController::deleteCommentButtonClick(pf::Control& sender) {
    // The button's tag holds the comment ID set in creatLunTanCommentCellWithInfo.
    m_thread.toDeletCommentID = sender.tag();
    auto sheet = pf::ActionSheet::create(
        QBCommentRules::kDeleteSheetTitle,
        std::static_pointer_cast<pf::ActionSheetDelegate>(sharedSelf<QBIPadLuntanDetailViewController>()), "取消",
        "删除");
    sheet->setTag(kDeleteSheetTag);
    sheet->showInView(*view());
}

void QBIPadLuntanDetailViewController::actionSheetDidDismissWithButtonIndex(pf::ActionSheet& sheet, int index) {
    if (sheet.tag() == kReportSheetTag) {
        const auto& reasons = QBCommentRules::reportReasons();
        // Ignores indexes outside the reason list, and rows that the data array no longer has.
        if (index < 0 || static_cast<size_t>(index) >= reasons.size()) return;
        if (m_reportCommentIndex < 0 || static_cast<size_t>(m_reportCommentIndex) >= m_thread.dataArray.size()) return;
        const int commentID = QBCommentRules::commentID(m_thread.dataArray[static_cast<size_t>(m_reportCommentIndex)]);
        auto request = QBLunTanDetailRequests::reportRequest(reasons[static_cast<size_t>(index)], commentID);
        // Sent under kReportRequest; the answer comes back to reportAnswered.
        start(request, kReportRequest);
    } else if (sheet.tag() == kDeleteSheetTag && index == 0) {
        m_deletingView->setHidden(false);
        view()->bringSubviewToFront(m_deletingView.get());
        auto request = QBLunTanDetailRequests::deleteRequest(m_thread.toDeletCommentID);
        start(request, kDeleteRequest);
    }
}

void QBIPadLuntanDetailViewController::reportAnswered(const std::optional<pf::Value>& reply) {
    if (reply && QBLunTanDetailRequests::isSuccess(*reply)) return toast(QBLunTanDetailRequests::kReportedText);
    // On failure the server's result text goes to the developer log, then the failure toast shows.
    if (reply) pf::devLog("comment report: result " + QBServer::resultText(*reply).value_or(""));
    toast(QBLunTanDetailRequests::kReportFailedText);
}

// Removes the comment with this ID through removeComment.
void QBIPadLuntanDetailViewController::deleteCommentWithCommentID(int commentID) { removeComment(commentID); }

void QBIPadLuntanDetailViewController::toast(const std::string& text) {
    auto root = view();
    // A full-width alert at a fixed y of 354 on the root view, so it can show left of the panel.
    auto alert = CustomAlertView::initWithFrame({0, 354, root->frame().width(), 60}, text);
    root->addSubview(alert);
    alert->show();
}

void QBIPadLuntanDetailViewController::panelToast(const std::string& text) {
    if (!m_infoBottomView) return;
    const pf::Rect panel = m_infoBottomView->frame();
    // Centred in the panel's height and as wide as the panel; with no panel built yet, nothing is
    // shown.
    auto alert = CustomAlertView::initWithFrame({0, (panel.height() - 60) / 2, panel.width(), 60}, text);
    m_infoBottomView->addSubview(alert);
    alert->show();
}
