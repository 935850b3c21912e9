/*
 * Drives a comment thread screen on top of CommentListScreen: it loads pages by topic id and page
 * number, posts comments and replies, reports and deletes comments, and keeps the shown count in
 * step. Each request gets a tag and a kind and is started through the base, which later answers
 * through pageArrived, sendAnswered, reportAnswered or deleteAnswered. The row's reply button
 * records the reply target in m_thread, and sendComment reads it there. Report and delete store
 * the comment id before their sheet opens and use it when the sheet answers. A successful post or
 * deletion changes the count and sends it on with the topic id.
 */
#include "content/phone/CommentThreadScreen.h"

#include "content/phone/QBCommentRules.h"
#include "content/phone/RepostCommentCell.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "widgets/CommentInputViews.h"
#include "widgets/QBLoadingView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// The tablet uses a fixed 768; the phone uses the device's screen height. The toast uses this
// value to place itself.
double commentThreadScreenHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }

} // namespace

template <class Cell>
int CommentThreadScreen<Cell>::topicID() const {
    // This is read on every request, so the info dictionary must already be set.
    return static_cast<int>(pf::integerAt(m_infoDictionary, "topicid"));
}

template <class Cell>
void CommentThreadScreen<Cell>::buildCommentBar(const pf::Rect& bar, const pf::Rect& field, const std::string& hint,
                                                double fontSize, const pf::Rect& send) {
    // The screen is held as a shared pointer so that it can serve as the text view's delegate and
    // as the send button's target.
    auto self = this->template sharedSelf<CommentThreadScreen>();
    m_bottomView = pf::View::create(bar);
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_commentTextView =
        comment_input::field(field, "commentTextView", fontSize, std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottomView->addSubview(m_commentTextView);
    // The hint has the same frame as the field and is added after it, so it lies on top of the
    // field.
    m_promptTextView = comment_input::hint(field, hint, fontSize);
    m_bottomView->addSubview(m_promptTextView);
    m_sendBtn = comment_input::sendButton(send, "sendBtn");
    m_sendBtn->addTarget(self, &CommentThreadScreen::sendComment, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_sendBtn);
}

// MARK: Requests

template <class Cell>
void CommentThreadScreen<Cell>::start(const std::shared_ptr<pf::HttpRequest>& request, int tag, int kind) {
    // The tag is set before the base starts the request, so the reply can later be matched to what
    // it answers.
    request->setTag(tag);
    Base::start(request, kind);
}

template <class Cell>
void CommentThreadScreen<Cell>::requestData() {
    // This only asks for m_thread.page; the page number is not advanced here.
    start(QBCommentRules::pageRequest(topicID(), m_thread.page), kPageTag, Base::kPageRequest);
}

template <class Cell>
void CommentThreadScreen<Cell>::pageArrived(const pf::Value& reply) {
    // This runs before any check, so the pull-to-refresh header closes even when the page failed.
    this->refreshDown();
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        return;
    }
    const pf::Value& records = pf::member(reply, "commentlist");
    // pageAnswered runs for every successful page, including an empty one, before the empty check
    // returns.
    pageAnswered();
    if (pf::count(records) == 0) {
        pf::devLog("comment no data");
        return;
    }
    showCount();
    // The count label is updated only when the page holds records.
    this->addPage(records);
}

template <class Cell>
void CommentThreadScreen<Cell>::showCount() {
    // For example, a count of 12 shows as "(12)".
    m_commentCountLabel->setText("(" + std::to_string(m_commentCount) + ")");
}

// MARK: Sending

template <class Cell>
std::string CommentThreadScreen<Cell>::postFailureText(const pf::Value& reply) const {
    return QBCommentRules::postFailureText(reply);
}

template <class Cell>
void CommentThreadScreen<Cell>::sendComment() {
    const std::string text = m_commentTextView->text();
    // Only completely empty text is rejected; text made only of spaces is sent.
    if (text.empty()) {
        toast(QBCommentRules::kEmptyText);
        return;
    }
    // A chosen comment no longer in the list makes a plain comment.
    const auto answered = QBCommentRules::answered(m_thread.dataArray, m_thread.isCommentClick, m_thread.commentIndex);
    // Steps run in this order: the screen's own preparation, then the waiting cover, then the
    // request carrying the reply target's ids.
    willSend();
    showLoadingView();
    start(postRequest(text, answered.commentID, answered.userID), kPostTag, Base::kSendRequest);
}

template <class Cell>
void CommentThreadScreen<Cell>::sendAnswered(const std::optional<pf::Value>& reply) {
    hideLoadingView();
    // An empty optional means no reply came at all.
    if (!reply) {
        toast(QBCommentRules::kPostFailedText);
        return;
    }
    const std::string failure = postFailureText(*reply);
    if (!failure.empty()) {
        toast(failure);
        return;
    }
    // The count is raised locally and then sent on; for example, 12 becomes 13.
    m_commentCount += 1;
    QBCommentRules::postCount(m_commentCount, topicID());
    toast(QBCommentRules::kPostedText);
    // Clearing the bar and trimming the list come before the reload, so the page asked for next
    // includes the new comment.
    clearCommentBar();
    trimAfterPost();
    requestData();
}

template <class Cell>
void CommentThreadScreen<Cell>::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    // isCommentClick is set even when no row matches; in that case commentIndex keeps its previous
    // value.
    m_thread.isCommentClick = true;
    m_commentTextView->becomeFirstResponder();
    // The first row whose reuse identifier matches wins, so rows need distinct identifiers to pick
    // the right index.
    for (size_t i = 0; i < m_thread.cellArray.size(); ++i) {
        if (m_thread.cellArray[i]->reuseIdentifier() != reuseIdentifier) continue;
        m_thread.commentIndex = static_cast<int>(i);
        break;
    }
}

// MARK: Report and delete

template <class Cell>
void CommentThreadScreen<Cell>::showReportSheet(int commentID) {
    // The id is stored because the sheet's answer arrives later, in
    // actionSheetClickedButtonAtIndex.
    m_toReportCommentID = commentID;
    QBCommentRules::showReportSheet(this->template sharedSelf<CommentThreadScreen>(), m_sheets.report, *this->view());
}

template <class Cell>
void CommentThreadScreen<Cell>::deleteCommentButtonClick(int commentID) {
    m_thread.toDeletCommentID = commentID;
    QBCommentRules::showDeleteSheet(this->template sharedSelf<CommentThreadScreen>(), m_sheets.remove, *this->view());
}

template <class Cell>
void CommentThreadScreen<Cell>::actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    // The two sheets are told apart by the tags given to the constructor. Only indices 0 to 3
    // start a report, each with the reason at that index.
    if (sheet.tag() == m_sheets.report && buttonIndex >= 0 && buttonIndex < 4) {
        start(QBCommentRules::reportRequest(QBCommentRules::reportReasons()[static_cast<size_t>(buttonIndex)],
                                            m_toReportCommentID),
              kReportTag, Base::kReportRequest);
    } else if (sheet.tag() == m_sheets.remove && buttonIndex == 0) {
        // The deleting cover shows first. The request is tagged with the id so that deleteAnswered
        // receives it.
        showDeletingView();
        start(QBCommentRules::deleteRequest(m_thread.toDeletCommentID), m_thread.toDeletCommentID,
              Base::kDeleteRequest);
    }
}

template <class Cell>
void CommentThreadScreen<Cell>::reportAnswered(const std::optional<pf::Value>& reply) {
    // A failed report shows nothing.
    if (!reply) return;
    // A reply that arrived chooses between the success toast and the failure toast.
    toast(QBServer::isSuccess(*reply) ? QBCommentRules::kReportedText : QBCommentRules::kReportFailedText);
}

template <class Cell>
void CommentThreadScreen<Cell>::deleteAnswered(int commentID, const std::optional<pf::Value>& reply) {
    // The cover is hidden first, whatever the outcome.
    hideDeletingView();
    if (!reply) {
        toast(QBCommentRules::kDeleteNetworkText);
        return;
    }
    if (!QBServer::isSuccess(*reply)) {
        toast(QBCommentRules::kDeleteFailedText);
        return;
    }
    toast(QBCommentRules::kDeletedText);
    // The row is removed only after the server confirms the deletion.
    deleteCommentWithCommentID(commentID);
}

template <class Cell>
void CommentThreadScreen<Cell>::deleteCommentWithCommentID(int commentID) {
    // A comment no longer listed leaves the count as it is.
    if (!this->removeComment(commentID)) return;
    // For example, 13 becomes 12. commentRemoved runs before the new count is sent on.
    m_commentCount -= 1;
    commentRemoved();
    QBCommentRules::postCount(m_commentCount, topicID());
}

// MARK: Messages and waiting

template <class Cell>
void CommentThreadScreen<Cell>::toast(const std::string& text) {
    comment_screen::toast(*this->view(), text, commentThreadScreenHeight());
}

template <class Cell>
void CommentThreadScreen<Cell>::showLoadingView() {
    comment_screen::showOver(*this->view(), *m_loadingView);
}

template <class Cell>
void CommentThreadScreen<Cell>::hideLoadingView() {
    // Hiding leaves the cover in the view tree, so showLoadingView can show it again.
    m_loadingView->setHidden(true);
}

template <class Cell>
void CommentThreadScreen<Cell>::showDeletingView() {
    comment_screen::showOver(*this->view(), *m_deletingView);
}

template <class Cell>
void CommentThreadScreen<Cell>::hideDeletingView() {
    m_deletingView->setHidden(true);
}

// The members are defined in this file, so these instantiations are the only ones available.
template class CommentThreadScreen<RepostCommentCell>;
template class CommentThreadScreen<RepostiPadCommentCell>;
