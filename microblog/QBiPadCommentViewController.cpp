#include "microblog/QBiPadCommentViewController.h"

const WeiboComposer::Kind QBiPadCommentViewController::kKind{true,
                                                             "",
                                                             false,
                                                             nullptr,
                                                             nullptr,
                                                             140,
                                                             "评论的文字不可以超过140字节",
                                                             "评论内容不能为空",
                                                             Option::RepostToo,
                                                             Send::Comment,
                                                             "commentLabel",
                                                             false,
                                                             false};

std::shared_ptr<QBiPadCommentViewController> QBiPadCommentViewController::initWithNibName(const std::string& nibName) {
    auto composer = pf::ViewController::fromLayout<QBiPadCommentViewController>(nibName);
    composer->observeKeyboard();
    return composer;
}
