#pragma once
// What the phone topic page and the tablet topic panel share over their comment list: the
// topic's comment pages as the forum's server gives them, and the answer to a delete.
#include "content/phone/CommentListScreen.h"

#include <optional>
#include <string>

template <class Cell>
class TopicThreadScreen : public CommentListScreen<Cell> {
public:
    using CommentListScreen<Cell>::CommentListScreen;

protected:
    // The topic whose comments are listed.
    virtual int topicID() const = 0;
    virtual void toast(const std::string& text) = 0;
    // Asks for the next page of `pageSize` comments, unless one is on its way: a second page
    // request would append its page twice.
    void requestTopicPage(int pageSize);
    void pageArrived(const pf::Value& reply) override;
    void deleteAnswered(int commentID, const std::optional<pf::Value>& reply) override;
};
