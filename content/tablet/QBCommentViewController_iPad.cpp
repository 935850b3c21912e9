/*
 * Runs the tablet comment overlay: a dimmed screen with a right-hand panel showing a topic's
 * title, comment count, comment list and comment bar. The views are built in buildLayout and wired
 * in loadSubviews, both from viewDidLoad. Paging, posting and deleting run through the
 * CommentThreadScreen base. This class provides the page request, the row builder, the post
 * request and its failure text, and what happens after a removal. Keyboard notifications resize
 * the list and move the bar inside the panel. The close button or a tap left of the panel cancels
 * requests and calls the close block.
 */
#include "content/tablet/QBCommentViewController_iPad.h"

#include "account/QBOtherPersonalCenterViewController.h"
#include "content/phone/QBCommentRules.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "widgets/CommentInputViews.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Kinds handed to comment_input::followKeyboard and passed back into keyboardMoved, so a show, a
// frame change and a hide can be told apart.
enum PadCommentKeyboard { kPadCommentShow, kPadCommentChange, kPadCommentHide };

// Width the overlay is laid out against: 1024 on a tablet, else the screen width.
double padCommentScreenWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
// The height the panel's geometry is worked out from: the tablet's, or the screen's on a
// phone-sized idiom.
double padCommentScreenHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }

} // namespace

std::shared_ptr<QBCommentViewController_iPad>
QBCommentViewController_iPad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBCommentViewController_iPad>(nibName);
    // Keyboard following is set up once, right after the controller is made from its layout and
    // before its view loads.
    c->observeKeyboard();
    return c;
}

void QBCommentViewController_iPad::observeKeyboard() {
    comment_input::followKeyboard(sharedSelf<QBCommentViewController_iPad>(),
                                  &QBCommentViewController_iPad::keyboardMoved, kPadCommentShow, kPadCommentChange,
                                  kPadCommentHide);
}

// The views of the layout file: the panel at the right with its title, count, close button,
// list and comment bar.
void QBCommentViewController_iPad::buildLayout() {
    const double w = padCommentScreenWidth();
    const double h = padCommentScreenHeight();
    auto self = sharedSelf<QBCommentViewController_iPad>();
    view()->setFrame({0, 0, w, h});
    // The panel is flush with the right edge. On a 1024-wide screen it starts at 1024 −
    // kPanelWidth, and touchesEnded treats taps left of that x as a close.
    m_contentView = pf::View::create({w - kPanelWidth, 0, kPanelWidth, h});
    m_contentView->setName("commentPanel");
    m_contentView->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    m_contentView->setClipsToBounds(true);
    view()->addSubview(m_contentView);

    m_closeButton = pf::Button::create(pf::ButtonType::Custom, {kPanelWidth - 70, 30, 60, 40});
    m_closeButton->setName("closeButton");
    m_closeButton->setAccessibilityLabel("关闭");
    m_closeButton->setTitle("关闭");
    m_closeButton->setTitleColor(QBUtil::colorWithRed(207, 47, 32));
    m_contentView->addSubview(m_closeButton);
    m_titleLabel = pf::Label::create({20, 80, kPanelWidth - 40, 40});
    m_titleLabel->setName("commentTitleLabel");
    m_titleLabel->setFont(pf::Font::boldSystemFont(20));
    m_titleLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    m_contentView->addSubview(m_titleLabel);
    auto caption = pf::Label::create({20, 125, 40, 30});
    caption->setText("评论");
    caption->setFont(pf::Font::systemFont(16));
    caption->setTextColor(QBUtil::colorWithRed(120, 120, 120));
    m_contentView->addSubview(caption);
    m_commentCountLabel = pf::Label::create({60, 125, 120, 30});
    m_commentCountLabel->setName("commentCountLabel");
    m_commentCountLabel->setText("(0)");
    m_commentCountLabel->setFont(pf::Font::systemFont(16));
    m_commentCountLabel->setTextColor(QBUtil::colorWithRed(207, 47, 32));
    m_contentView->addSubview(m_commentCountLabel);

    // The list runs from kListTop down to where the bar begins, so its height is h − kListTop −
    // kBarHeight.
    m_table = pf::TableView::create({0, kListTop, kPanelWidth, h - kListTop - kBarHeight}, pf::TableViewStyle::Plain);
    m_table->setName("commentListTableView");
    m_table->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    m_contentView->addSubview(m_table);

    // The bar is built at origin 0; loadSubviews later moves it under the list.
    buildCommentBar({0, 0, kPanelWidth, kBarHeight}, {15, 10, kPanelWidth - 100, 40}, "写评论", 16,
                    {kPanelWidth - 75, 10, 60, 40});
}

void QBCommentViewController_iPad::viewDidLoad() {
    buildLayout();
    // Half-transparent black dims whatever lies under the overlay, left of the panel.
    view()->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    // The views must exist before loadSubviews wires them, and the first page is asked for only
    // after that.
    loadSubviews();
    requestData();
}

void QBCommentViewController_iPad::loadSubviews() {
    auto self = sharedSelf<QBCommentViewController_iPad>();
    m_titleLabel->setText(pf::textAt(m_infoDictionary, "topictitle"));
    // The count arrives as text under "topicCommentCount" and is read as an integer.
    m_commentCount = static_cast<int>(pf::integer(pf::Value(pf::textAt(m_infoDictionary, "topicCommentCount"))));
    m_closeButton->addTarget(self, &QBCommentViewController_iPad::leftButtonClick, pf::ControlEvent::TouchUpInside);

    setUpList();
    const pf::Rect frame = m_table->frame();
    // The bar is placed at the list's bottom, y = kListTop + list height, then added to the panel.
    m_bottomView->setFrame(
        {0, frame.y() + frame.height(), m_bottomView->frame().width(), m_bottomView->frame().height()});
    m_contentView->addSubview(m_bottomView);

    // Two separate waiting views, one shown while sending and one while deleting.
    m_loadingView = addWaitingView("发送中...");
    m_deletingView = addWaitingView("删除中...");
}

void QBCommentViewController_iPad::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_ipad_followup_in");
}

void QBCommentViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_followup_out");
}

// MARK: Requests

void QBCommentViewController_iPad::requestData() {
    // dropPageRequest runs before every page request made through this method, including the first
    // one from viewDidLoad.
    dropPageRequest();
    CommentThreadScreen::requestData();
}

void QBCommentViewController_iPad::loadMore() {
    // A page still on its way is asked for only once.
    if (!isPageLoading()) requestData();
}

void QBCommentViewController_iPad::appendRows(const pf::Value& records) {
    // Each record becomes one row through creatLunTanCommentCellWithInfo.
    appendEach(records, [this](const pf::Value& record) { return creatLunTanCommentCellWithInfo(record); });
}

std::shared_ptr<RepostiPadCommentCell>
QBCommentViewController_iPad::creatLunTanCommentCellWithInfo(const pf::Value& info) {
    // The comment id serves as the reuse identifier, the delete button's tag and the report's id.
    const int id = QBCommentRules::commentID(info);
    // No verified mark; dateShowUp true keeps the date under the name.
    auto row = RepostiPadCommentCell::initWithStyle(pf::TableViewCellStyle::Default, std::to_string(id),
                                                    pf::textAt(info, "userimgurl"), pf::textAt(info, "userimgguid"),
                                                    false, pf::textAt(info, "username"), QBCommentRules::bodyText(info),
                                                    QBCommentRules::dateText(info), true);
    row->showJubaoButton();
    std::weak_ptr<QBCommentViewController_iPad> weak = sharedSelf<QBCommentViewController_iPad>();
    // The blocks capture a weak pointer, so rows held by the list do not keep the controller
    // alive; once it is gone, a tap does nothing.
    row->setHeadButtonBlock([weak, info] {
        if (auto self = weak.lock()) self->openAuthorPage(info);
    });
    auto button = row->deleteCommentButton();
    // The delete button spans the row's width from the top to the separator line, or the whole row
    // when there is no line view.
    const double lineY = row->lineView() ? row->lineView()->frame().y() : row->height();
    button->setFrame({0, 0, row->frame().width(), lineY});
    // The tag carries the comment id, which the handler reads back from the sender.
    button->setTag(id);
    button->addTarget(
        weak,
        [weak](pf::Control& sender) {
            if (auto self = weak.lock()) self->deleteCommentButtonClick(static_cast<int>(sender.tag()));
        },
        pf::ControlEvent::TouchUpInside);
    // Only one's own comments, and never while logged out.
    const int user = QBCommentRules::currentUserID();
    // A current user id of 0 leaves the button disabled even while logged in.
    button->setEnabled(WDUserManager::isLogin() && user != 0 && QBCommentRules::userID(info) == user);
    row->setJubaoButtonBlock([weak, id] {
        if (auto self = weak.lock()) self->showReportSheet(id);
    });
    row->setDelegate(
        std::static_pointer_cast<RepostiPadCommentCellDelegate>(sharedSelf<QBCommentViewController_iPad>()));
    return row;
}

void QBCommentViewController_iPad::openAuthorPage(const pf::Value& info) {
    const double h = padCommentScreenHeight();
    // An earlier author page is taken off before a new one is made, so only one is ever in the
    // panel.
    if (m_authorPage && m_authorPage->isViewLoaded()) m_authorPage->view()->removeFromSuperview();
    m_authorPage = QBOtherPersonalCenterViewController::create();
    m_authorPage->setDic(info);
    m_authorPage->setIsluntan(true);
    auto page = m_authorPage->view();
    // The page starts just right of the panel's visible area, hidden by the panel's clipping, and
    // slides in to x 0 over kAuthorSlideDuration.
    page->setFrame({kPanelWidth, 0, kPanelWidth, h});
    m_contentView->addSubview(page);
    std::weak_ptr<pf::View> weakPage = page;
    // If the page's view is gone by the time the animation runs, nothing is moved.
    pf::View::animate(kAuthorSlideDuration, [weakPage, h] {
        if (auto p = weakPage.lock()) p->setFrame({0, 0, kPanelWidth, h});
    });
}

// MARK: Posting

QBParam QBCommentViewController_iPad::remarkParam(const std::string& text) const {
    return QBParam::community("remark", text);
}

std::shared_ptr<pf::HttpRequest> QBCommentViewController_iPad::postRequest(const std::string& text,
                                                                           int answeredCommentID, int answeredUserID) {
    // The user's sid comes from the local user info; a missing pkey is sent as an empty string.
    const int sid = static_cast<int>(pf::integerAt(WDUserManager::localUserInfo(), "sid"));
    auto request = pf::HttpRequest::requestWithURL(
        QBServer::url(QBServer::contentURL("insertcomment"), {{"method", "insertcomment"},
                                                              {"contentsid", topicID()},
                                                              {"iscommentid", answeredCommentID},
                                                              {"issid", answeredUserID},
                                                              {"sid", sid},
                                                              remarkParam(text),
                                                              {"pkey", WDUserManager::getUserPkey().value_or("")}}));
    // Everything travels in the query; the body stays an empty form.
    request->setRequestMethod("POST");
    return request;
}

// An expired login is no case of its own here.
std::string QBCommentViewController_iPad::postFailureText(const pf::Value& reply) const {
    // Result "1000" gives empty text, and "1011" gives the too-frequent text. Any other result,
    // including a missing one, gives the post-failed text.
    const std::string result = QBServer::resultText(reply).value_or("");
    if (result == "1000") return {};
    return result == "1011" ? QBCommentRules::kTooFrequentText : QBCommentRules::kPostFailedText;
}

// Pages 1 to k loaded: a partial page k is asked for again, a single page from the start,
// and after full pages the next one.
void QBCommentViewController_iPad::trimAfterPost() { dropPartialPage(static_cast<size_t>(m_requestDataSize)); }

void QBCommentViewController_iPad::showLoginPrompt() {
    // A single "确定" button, with no second button.
    QBAlertView::initWithText(QBCommentRules::kLoginPromptText, "确定", std::nullopt)->show();
}

// After a removal only the shown count is refreshed.
void QBCommentViewController_iPad::commentRemoved() { showCount(); }

// MARK: Keyboard and closing

void QBCommentViewController_iPad::keyboardMoved(const pf::Notification& notification, int kind) {
    // Before the list and bar exist there is nothing to move.
    if (!m_table || !m_bottomView) return;
    // k is the keyboard's height, taken from the bounds in the notification.
    const double k =
        pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    const double b = m_bottomView->frame().height();
    const double screen = padCommentScreenHeight();
    const double panel = m_contentView->frame().height();
    // On hide, isCommentClick is cleared right away, before the animation.
    if (kind == kPadCommentHide) m_thread.isCommentClick = false;
    auto list = m_table;
    auto bar = m_bottomView;
    // The measures are copied into the block, so the animation uses the values read now.
    pf::View::animate(kKeyboardDuration, [list, bar, kind, k, b, screen, panel] {
        pf::Rect l = list->frame();
        pf::Rect r = bar->frame();
        switch (kind) {
        case kPadCommentShow:
            // Show works from the screen height: with screen 768, keyboard 352 and bar 60, the bar
            // goes to y 356 and the list to (768 − 60) − 352 − 60 − 105 = 191.
            r.origin.y = screen - k - b;
            l.size.height = (screen - 60) - k - b - 105;
            break;
        case kPadCommentChange:
            // Change shrinks the list to panel − bar − keyboard − kListTop and puts the bar right
            // under it.
            l = {0, l.y(), l.width(), panel - b - k - kListTop};
            r = {0, l.y() + l.height(), r.width(), b};
            break;
        default:
            // Hide restores the list to panel − bar − kListTop with the bar under it, as it was at
            // load.
            l = {0, l.y(), l.width(), panel - b - kListTop};
            r = {0, l.y() + l.height(), r.width(), b};
            break;
        }
        list->setFrame(l);
        bar->setFrame(r);
    });
}

void QBCommentViewController_iPad::leftButtonClick() {
    // No answer may reach an overlay that is going away.
    cancelRequests();
    // With no close block set, the overlay stays in place after its requests are cancelled.
    if (m_closeButtonBlock) m_closeButtonBlock();
}

void QBCommentViewController_iPad::touchesEnded(const pf::TouchSet& touches, const pf::Event* event) {
    // With no touches or no panel, the touch goes to the base handling.
    if (touches.empty() || !m_contentView) return pf::ViewController::touchesEnded(touches, event);
    // Only a tap whose x lies left of the panel's left edge closes the overlay; a tap inside the
    // panel is neither handled here nor passed to the base.
    if (touches.anyObject().locationInView(view().get()).x < m_contentView->frame().x()) leftButtonClick();
}
