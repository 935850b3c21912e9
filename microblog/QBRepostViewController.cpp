/*
 * Defines the repost composer's Kind, with a 140 limit, the comment-too option and Send::Repost,
 * and its factory; the Kind's empty-text slot is null.
 */
#include "microblog/QBRepostViewController.h"

const WeiboComposer::Kind QBRepostViewController::kKind{
    false,   "转发微博",         true,         "nav_back",    "nav_send", 140, "转发的文字不可以超过140字节",
    nullptr, Option::CommentToo, Send::Repost, "repostLabel", false,      true};

std::shared_ptr<QBRepostViewController> QBRepostViewController::initWithNibName(const std::string& nibName) {
    return fromLayoutWithKeyboard<QBRepostViewController>(nibName);
}
