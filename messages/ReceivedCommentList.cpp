/*
 * Fills the received-comment table with one row for each loaded comment. Each row is a card from
 * the shared comment-cell builder, and its reply button is wired again to HuifuBtnClick.
 */
#include "messages/ReceivedCommentList.h"

#include "messages/MessageTableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

int ReceivedCommentList::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_comments.infos.size());
}

std::shared_ptr<pf::TableViewCell> ReceivedCommentList::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                       const pf::IndexPath& indexPath) {
    auto cell = MessagePagedList::commentCell(tableView, m_cellIdentifier, m_width,
                                              tableViewHeightForRowAtIndexPath(tableView, indexPath), indexPath.row);
    const auto& button = cell->HuifuBtn();
    // Cards are reused, so the target an earlier row added is removed first. Otherwise one tap on
    // a reused card could fire the handler more than once.
    button->removeTarget(this);
    // The reply handler is attached only when the list has an owner to receive it.
    if (auto self = std::static_pointer_cast<ReceivedCommentList>(m_list.owner()))
        button->addTarget(self, &ReceivedCommentList::HuifuBtnClick, pf::ControlEvent::TouchUpInside);
    // When the row lies outside the loaded comments, the card keeps the info it already had.
    if (m_comments.has(indexPath.row)) cell->setInfo(m_comments.infos[static_cast<size_t>(indexPath.row)]);
    return cell;
}
