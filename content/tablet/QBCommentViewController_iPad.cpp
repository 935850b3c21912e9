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

enum PadCommentKeyboard { kPadCommentShow, kPadCommentChange, kPadCommentHide };

double padCommentScreenWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
// The height the panel's geometry is worked out from: the tablet's, or the screen's on a
// phone-sized idiom.
double padCommentScreenHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }

} // namespace

QBCommentViewController_iPad::~QBCommentViewController_iPad() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    cancelRequests();
}

std::shared_ptr<QBCommentViewController_iPad>
QBCommentViewController_iPad::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBCommentViewController_iPad>(nibName);
    c->observeKeyboard();
    return c;
}

void QBCommentViewController_iPad::observeKeyboard() {
    comment_input::followKeyboard(sharedSelf<QBCommentViewController_iPad>(),
                                  &QBCommentViewController_iPad::keyboardMoved, kPadCommentShow, kPadCommentChange,
                                  kPadCommentHide);
}

int QBCommentViewController_iPad::topicID() const {
    return static_cast<int>(pf::integerAt(m_infoDictionary, "topicid"));
}

// The views of the layout file: the panel at the right with its title, count, close button,
// list and comment bar.
void QBCommentViewController_iPad::buildLayout() {
    const double w = padCommentScreenWidth();
    const double h = padCommentScreenHeight();
    auto self = sharedSelf<QBCommentViewController_iPad>();
    view()->setFrame({0, 0, w, h});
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
    m_commentTitleLabel = pf::Label::create({20, 80, kPanelWidth - 40, 40});
    m_commentTitleLabel->setName("commentTitleLabel");
    m_commentTitleLabel->setFont(pf::Font::boldSystemFont(20));
    m_commentTitleLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    m_contentView->addSubview(m_commentTitleLabel);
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

    m_commentListTableView =
        pf::TableView::create({0, kListTop, kPanelWidth, h - kListTop - kBarHeight}, pf::TableViewStyle::Plain);
    m_commentListTableView->setName("commentListTableView");
    m_commentListTableView->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    m_contentView->addSubview(m_commentListTableView);

    m_bottomView = pf::View::create({0, 0, kPanelWidth, kBarHeight});
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_commentTextView = comment_input::field({15, 10, kPanelWidth - 100, 40}, "commentTextView", 16,
                                             std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottomView->addSubview(m_commentTextView);
    m_promptTextView = comment_input::hint({15, 10, kPanelWidth - 100, 40}, "写评论", 16);
    m_bottomView->addSubview(m_promptTextView);
    m_sendBtn = comment_input::sendButton({kPanelWidth - 75, 10, 60, 40}, "sendBtn");
    m_sendBtn->addTarget(self, &QBCommentViewController_iPad::sendComment, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_sendBtn);
}

void QBCommentViewController_iPad::viewDidLoad() {
    buildLayout();
    view()->setBackgroundColor(pf::Color::black().withAlpha(0.5));
    loadSubviews();
    requestData();
}

void QBCommentViewController_iPad::loadSubviews() {
    auto self = sharedSelf<QBCommentViewController_iPad>();
    m_commentTitleLabel->setText(pf::textAt(m_infoDictionary, "topictitle"));
    m_thread.commentCount = static_cast<int>(pf::integer(pf::Value(pf::textAt(m_infoDictionary, "topicCommentCount"))));
    m_closeButton->addTarget(self, &QBCommentViewController_iPad::leftButtonClick, pf::ControlEvent::TouchUpInside);

    auto list = m_commentListTableView;
    list->setContentInset({65, 0, 0, 0});
    list->setContentOffset({0, -65});
    list->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    list->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    list->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    auto tap = pf::TapGestureRecognizer::create();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(self, &QBCommentViewController_iPad::tableViewDidClick);
    list->addGestureRecognizer(tap);

    const pf::Rect frame = list->frame();
    m_tableHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -frame.height(), frame.width(), frame.height()});
    m_tableHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_tableHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
    m_tableHeaderView->refreshLastUpdatedDate();
    list->addSubview(m_tableHeaderView);

    m_bottomView->setFrame(
        {0, frame.y() + frame.height(), m_bottomView->frame().width(), m_bottomView->frame().height()});
    m_contentView->addSubview(m_bottomView);

    m_loadingView = QBLoadingView::initWithTitleText("发送中...");
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);
    m_deletingView = QBLoadingView::initWithTitleText("删除中...");
    m_deletingView->setHidden(true);
    view()->addSubview(m_deletingView);
}

void QBCommentViewController_iPad::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_ipad_followup_in");
}

void QBCommentViewController_iPad::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_ipad_followup_out");
}

// MARK: Requests

void QBCommentViewController_iPad::start(const std::shared_ptr<pf::HttpRequest>& request, int tag, bool deletion) {
    request->setTag(tag);
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBCommentViewController_iPad>()));
    m_requests.push_back({request, deletion});
    request->startAsynchronous();
}

void QBCommentViewController_iPad::cancelRequests() {
    auto running = std::move(m_requests);
    m_requests.clear();
    for (const auto& r : running) {
        r.request->setDelegate({});
        r.request->cancel();
    }
}

void QBCommentViewController_iPad::requestData() {
    // One list request at a time: a newer page request replaces one still under way.
    auto listed = std::find_if(m_requests.begin(), m_requests.end(),
                               [](const Running& r) { return !r.deletion && r.request->tag() == kListTag; });
    if (listed != m_requests.end()) {
        auto old = listed->request;
        m_requests.erase(listed);
        old->setDelegate({});
        old->cancel();
    }
    start(QBCommentRules::pageRequest(topicID(), m_thread.page), kListTag);
}

void QBCommentViewController_iPad::requestFinished(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
                           [&](const Running& r) { return r.request.get() == &request; });
    if (it == m_requests.end()) return;
    const bool deletion = it->deletion;
    m_requests.erase(it);
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    if (deletion) {
        deleteAnswered(request, reply);
        return;
    }
    switch (request.tag()) {
    case kListTag: pageArrived(reply); break;
    case kPostTag: postAnswered(reply); break;
    default:
        toast(QBServer::isSuccess(reply) ? QBCommentRules::kReportedText : QBCommentRules::kReportFailedText);
        break;
    }
}

void QBCommentViewController_iPad::requestFailed(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
                           [&](const Running& r) { return r.request.get() == &request; });
    if (it == m_requests.end()) return;
    const bool deletion = it->deletion;
    m_requests.erase(it);
    if (deletion) {
        hideDeletingView();
        toast(QBCommentRules::kDeleteNetworkText);
        return;
    }
    switch (request.tag()) {
    case kListTag:
        refreshDown();
        pf::devLog("request GetCommentList failed");
        break;
    case kPostTag:
        hideLoadingView();
        toast(QBCommentRules::kPostFailedText);
        break;
    default: break;
    }
}

void QBCommentViewController_iPad::pageArrived(const pf::Value& reply) {
    refreshDown();
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        return;
    }
    const pf::Value& records = pf::member(reply, "commentlist");
    if (pf::count(records) == 0) {
        pf::devLog("comment no data");
        return;
    }
    if (m_thread.page == 1) {
        m_thread.dataArray.clear();
        m_thread.cellArray.clear();
    }
    m_thread.page += 1;
    for (size_t i = 0; i < pf::count(records); ++i) {
        const pf::Value& record = pf::element(records, i);
        if (!pf::isObject(record)) continue;
        m_thread.dataArray.push_back(record);
        m_thread.cellArray.push_back(creatLunTanCommentCellWithInfo(record));
    }
    m_commentCountLabel->setText("(" + std::to_string(m_thread.commentCount) + ")");
    m_commentListTableView->reloadData();
}

std::shared_ptr<RepostiPadCommentCell>
QBCommentViewController_iPad::creatLunTanCommentCellWithInfo(const pf::Value& info) {
    const int id = QBCommentRules::commentID(info);
    auto row = RepostiPadCommentCell::initWithStyle(pf::TableViewCellStyle::Default, std::to_string(id),
                                                    pf::textAt(info, "userimgurl"), pf::textAt(info, "userimgguid"),
                                                    false, pf::textAt(info, "username"), QBCommentRules::bodyText(info),
                                                    QBCommentRules::dateText(info), true);
    row->showJubaoButton();
    std::weak_ptr<QBCommentViewController_iPad> weak = sharedSelf<QBCommentViewController_iPad>();
    row->setHeadButtonBlock([weak, info] {
        if (auto self = weak.lock()) self->openAuthorPage(info);
    });
    auto button = row->deleteCommentButton();
    const double lineY = row->lineView() ? row->lineView()->frame().y() : row->height();
    button->setFrame({0, 0, row->frame().width(), lineY});
    button->setTag(id);
    button->addTarget(
        weak,
        [weak](pf::Control& sender) {
            if (auto self = weak.lock()) self->deleteCommentButtonClick(static_cast<int>(sender.tag()));
        },
        pf::ControlEvent::TouchUpInside);
    // Only one's own comments, and never while logged out.
    const int user = QBCommentRules::currentUserID();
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
    if (m_authorPage && m_authorPage->isViewLoaded()) m_authorPage->view()->removeFromSuperview();
    m_authorPage = QBOtherPersonalCenterViewController::create();
    m_authorPage->setDic(info);
    m_authorPage->setIsluntan(true);
    auto page = m_authorPage->view();
    page->setFrame({kPanelWidth, 0, kPanelWidth, h});
    m_contentView->addSubview(page);
    std::weak_ptr<pf::View> weakPage = page;
    pf::View::animate(kAuthorSlideDuration, [weakPage, h] {
        if (auto p = weakPage.lock()) p->setFrame({0, 0, kPanelWidth, h});
    });
}

// MARK: Posting

QBParam QBCommentViewController_iPad::remarkParam(const std::string& text) const {
    return QBParam::community("remark", text);
}

void QBCommentViewController_iPad::sendComment() {
    const std::string text = m_commentTextView->text();
    if (text.empty()) {
        toast(QBCommentRules::kEmptyText);
        return;
    }
    // A chosen comment no longer in the list makes a plain comment.
    const auto answered = QBCommentRules::answered(
        m_thread.dataArray, m_thread.isCommentClick && m_thread.commentIndex != -1, m_thread.commentIndex);
    willSend();
    showLoadingView();
    const int sid = static_cast<int>(pf::integerAt(WDUserManager::localUserInfo(), "sid"));
    auto request = pf::HttpRequest::requestWithURL(
        QBServer::url(QBServer::contentURL("insertcomment"), {{"method", "insertcomment"},
                                                              {"contentsid", topicID()},
                                                              {"iscommentid", answered.commentID},
                                                              {"issid", answered.userID},
                                                              {"sid", sid},
                                                              remarkParam(text),
                                                              {"pkey", WDUserManager::getUserPkey().value_or("")}}));
    // Everything travels in the query; the body stays an empty form.
    request->setRequestMethod("POST");
    start(request, kPostTag);
}

void QBCommentViewController_iPad::postAnswered(const pf::Value& reply) {
    hideLoadingView();
    const std::string result = QBServer::resultText(reply).value_or("");
    if (result != "1000") {
        toast(result == "1011" ? QBCommentRules::kTooFrequentText : QBCommentRules::kPostFailedText);
        return;
    }
    m_thread.commentCount += 1;
    QBCommentRules::postCount(m_thread.commentCount, topicID());
    toast(QBCommentRules::kPostedText);
    m_commentTextView->resignFirstResponder();
    m_commentTextView->setText("");
    setPromptShown(true);
    const auto n = m_thread.dataArray.size();
    const auto s = static_cast<size_t>(m_requestDataSize);
    if (n < s) {
        m_thread.page = 1;
    } else if (n % s != 0) {
        const size_t keep = s * static_cast<size_t>(std::max(0, m_thread.page - 2));
        if (n > keep) {
            m_thread.dataArray.resize(keep);
            m_thread.cellArray.resize(std::min(m_thread.cellArray.size(), keep));
        }
        m_thread.page -= 1;
        m_commentListTableView->reloadData();
    }
    requestData();
}

void QBCommentViewController_iPad::setPromptShown(bool shown) {
    m_promptTextView->setHidden(!shown);
    m_sendBtn->setTitleColor(shown ? QBUtil::colorWithRed(163, 163, 163) : QBUtil::colorWithRed(207, 47, 32));
}

bool QBCommentViewController_iPad::textViewShouldBeginEditing(pf::TextView&) {
    if (WDUserManager::isLogin()) return true;
    QBAlertView::initWithText(QBCommentRules::kLoginPromptText, "确定", std::nullopt)->show();
    return false;
}

void QBCommentViewController_iPad::textViewDidChange(pf::TextView& textView) {
    setPromptShown(textView.text().empty());
}

bool QBCommentViewController_iPad::textViewShouldChangeTextInRange(pf::TextView&, pf::TextRange,
                                                                   const std::string& replacement) {
    if (replacement != "\n") return true;
    sendComment();
    return false;
}

void QBCommentViewController_iPad::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    m_thread.isCommentClick = true;
    m_commentTextView->becomeFirstResponder();
    for (size_t i = 0; i < m_thread.cellArray.size(); ++i) {
        if (m_thread.cellArray[i]->reuseIdentifier() != reuseIdentifier) continue;
        m_thread.commentIndex = static_cast<int>(i);
        break;
    }
}

// MARK: Report and delete

void QBCommentViewController_iPad::showReportSheet(int commentID) {
    m_thread.toReportCommentID = commentID;
    QBCommentRules::showReportSheet(sharedSelf<QBCommentViewController_iPad>(), kReportSheetTag, *view());
}

void QBCommentViewController_iPad::deleteCommentButtonClick(int commentID) {
    m_thread.toDeletCommentID = commentID;
    QBCommentRules::showDeleteSheet(sharedSelf<QBCommentViewController_iPad>(), kDeleteSheetTag, *view());
}

void QBCommentViewController_iPad::actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (sheet.tag() == kReportSheetTag && buttonIndex >= 0 && buttonIndex < 4) {
        start(QBCommentRules::reportRequest(QBCommentRules::reportReasons()[static_cast<size_t>(buttonIndex)],
                                            m_thread.toReportCommentID),
              kReportTag);
    } else if (sheet.tag() == kDeleteSheetTag && buttonIndex == 0) {
        showDeletingView();
        start(QBCommentRules::deleteRequest(m_thread.toDeletCommentID), m_thread.toDeletCommentID, true);
    }
}

void QBCommentViewController_iPad::deleteAnswered(pf::HttpRequest& request, const pf::Value& reply) {
    hideDeletingView();
    if (!QBServer::isSuccess(reply)) {
        toast(QBCommentRules::kDeleteFailedText);
        return;
    }
    toast(QBCommentRules::kDeletedText);
    deleteCommentWithCommentID(static_cast<int>(request.tag()));
}

void QBCommentViewController_iPad::deleteCommentWithCommentID(int commentID) {
    // A comment no longer held changes nothing.
    std::vector<std::shared_ptr<RepostiPadCommentCell>>& rows = m_thread.cellArray;
    auto it = std::find_if(m_thread.dataArray.begin(), m_thread.dataArray.end(),
                           [&](const pf::Value& r) { return QBCommentRules::commentID(r) == commentID; });
    if (it == m_thread.dataArray.end()) return;
    const auto index = static_cast<size_t>(it - m_thread.dataArray.begin());
    m_thread.dataArray.erase(it);
    if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    m_commentListTableView->deleteRowsAtIndexPaths({pf::IndexPath::forRow(static_cast<int>(index), 0)},
                                                   pf::TableViewRowAnimation::Left);
    m_thread.commentCount -= 1;
    m_commentCountLabel->setText("(" + std::to_string(m_thread.commentCount) + ")");
    QBCommentRules::postCount(m_thread.commentCount, topicID());
}

// MARK: The list

int QBCommentViewController_iPad::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_thread.cellArray.size());
}

std::shared_ptr<pf::TableViewCell>
QBCommentViewController_iPad::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_thread.cellArray.size()) return pf::TableViewCell::create();
    return m_thread.cellArray[row];
}

double QBCommentViewController_iPad::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < m_thread.cellArray.size() ? m_thread.cellArray[row]->height() : 0;
}

void QBCommentViewController_iPad::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_tableHeaderView && &scrollView == m_commentListTableView.get())
        m_tableHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBCommentViewController_iPad::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (&scrollView != m_commentListTableView.get()) return;
    m_tableHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (!(y > 0 && y > scrollView.contentSize().height - scrollView.frame().height())) return;
    // A page still on its way is asked for only once.
    const bool loading = std::any_of(m_requests.begin(), m_requests.end(),
                                     [](const Running& r) { return !r.deletion && r.request->tag() == kListTag; });
    if (!loading) requestData();
}

void QBCommentViewController_iPad::nivRefreshTableDidTriggerRefresh(int) {
    m_thread.page = 1;
    m_thread.isLoading = true;
    requestData();
}

bool QBCommentViewController_iPad::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_thread.isLoading; }

std::optional<double> QBCommentViewController_iPad::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}

void QBCommentViewController_iPad::refreshDown() {
    m_thread.isLoading = false;
    if (m_tableHeaderView && m_commentListTableView)
        m_tableHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_commentListTableView);
}

void QBCommentViewController_iPad::tableViewDidClick() { m_commentTextView->resignFirstResponder(); }

// MARK: Keyboard and closing

void QBCommentViewController_iPad::keyboardMoved(const pf::Notification& notification, int kind) {
    if (!m_commentListTableView || !m_bottomView) return;
    const double k =
        pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    const double b = m_bottomView->frame().height();
    const double screen = padCommentScreenHeight();
    const double panel = m_contentView->frame().height();
    if (kind == kPadCommentHide) m_thread.isCommentClick = false;
    auto list = m_commentListTableView;
    auto bar = m_bottomView;
    pf::View::animate(kKeyboardDuration, [list, bar, kind, k, b, screen, panel] {
        pf::Rect l = list->frame();
        pf::Rect r = bar->frame();
        switch (kind) {
        case kPadCommentShow:
            r.origin.y = screen - k - b;
            l.size.height = (screen - 60) - k - b - 105;
            break;
        case kPadCommentChange:
            l = {0, l.y(), l.width(), panel - b - k - kListTop};
            r = {0, l.y() + l.height(), r.width(), b};
            break;
        default:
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
    if (m_closeButtonBlock) m_closeButtonBlock();
}

void QBCommentViewController_iPad::touchesEnded(const pf::TouchSet& touches, const pf::Event* event) {
    if (touches.empty() || !m_contentView) return pf::ViewController::touchesEnded(touches, event);
    if (touches.anyObject().locationInView(view().get()).x < m_contentView->frame().x()) leftButtonClick();
}

// MARK: Messages and waiting

void QBCommentViewController_iPad::toast(const std::string& text) {
    comment_screen::toast(*view(), text, padCommentScreenHeight());
}

void QBCommentViewController_iPad::showLoadingView() { comment_screen::showOver(*view(), *m_loadingView); }

void QBCommentViewController_iPad::hideLoadingView() { m_loadingView->setHidden(true); }

void QBCommentViewController_iPad::showDeletingView() { comment_screen::showOver(*view(), *m_deletingView); }

void QBCommentViewController_iPad::hideDeletingView() { m_deletingView->setHidden(true); }
