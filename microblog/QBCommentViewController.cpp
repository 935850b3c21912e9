/*
 * Supplies the comment composer's settings and builds it with keyboard handling through
 * fromLayoutWithKeyboard. Everything else comes from WeiboComposer, driven by kKind.
 */
#include "microblog/QBCommentViewController.h"

// The fields are positional, so their order must follow WeiboComposer::Kind. Here 140 is the limit
// the first message names, and Send::Comment with Option::RepostToo selects a comment with an
// optional repost.
const WeiboComposer::Kind QBCommentViewController::kKind{false,
                                                         "发评论",
                                                         false,
                                                         "nav_left_button",
                                                         "nav_send",
                                                         140,
                                                         "评论的文字不可以超过140字节",
                                                         "评论内容不能为空",
                                                         Option::RepostToo,
                                                         Send::Comment,
                                                         "commentLabel",
                                                         true,
                                                         false};

std::shared_ptr<QBCommentViewController> QBCommentViewController::initWithNibName(const std::string& nibName) {
    return fromLayoutWithKeyboard<QBCommentViewController>(nibName);
}
