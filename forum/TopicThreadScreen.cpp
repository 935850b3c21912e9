#include "forum/TopicThreadScreen.h"

#include "content/phone/RepostCommentCell.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "forum/QBLunTanDetailRequests.h"
#include "widgets/QBLoadingView.h"

template <class Cell>
void TopicThreadScreen<Cell>::requestTopicPage(int pageSize) {
    if (this->isPageLoading()) return;
    this->start(QBLunTanDetailRequests::pageRequest(topicID(), this->m_thread.page, pageSize), this->kPageRequest);
}

template <class Cell>
void TopicThreadScreen<Cell>::pageArrived(const pf::Value& reply) {
    this->refreshDown();
    if (const auto records = QBLunTanDetailRequests::pageRecords(reply)) this->addPage(*records);
}

template <class Cell>
void TopicThreadScreen<Cell>::deleteAnswered(int commentID, const std::optional<pf::Value>& reply) {
    this->m_deletingView->setHidden(true);
    if (!reply) return toast(QBLunTanDetailRequests::kDeleteNetworkText);
    if (!QBLunTanDetailRequests::isSuccess(*reply)) return toast(QBLunTanDetailRequests::kDeleteFailedText);
    toast(QBLunTanDetailRequests::kDeletedText);
    this->removeComment(commentID);
}

template class TopicThreadScreen<RepostCommentCell>;
template class TopicThreadScreen<RepostiPadCommentCell>;
