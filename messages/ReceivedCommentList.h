#pragma once
// What the phone and tablet lists of received comments share: the comments themselves, one
// comment card a row whose reply button answers HuifuBtnClick, and the empty banner.
#include "messages/MessageInfo.h"
#include "messages/MessageListPaging.h"
#include "messages/ReceivedComments.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <vector>

class ReceivedCommentList : public MessageListPaging {
public:
    // The reply composer for the comment of the button's row.
    virtual void HuifuBtnClick(pf::Button& button) = 0;

    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    // A card as wide as the list, as high as its row.
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;

    const std::vector<MessageInfo>& dataList() const { return m_comments.infos; }
    const std::shared_ptr<pf::View>& uncommentView() const { return m_list.banner(); }

protected:
    ReceivedCommentList(const char* cellIdentifier, double width)
        : MessageListPaging(true), m_cellIdentifier(cellIdentifier), m_width(width) {}

    double width() const { return m_width; }

    ReceivedComments m_comments;

private:
    const char* m_cellIdentifier;
    double m_width;
};
