/*
 * Defines the direct-message composer's fixed Kind and its factory. The Kind sets the title "发私信",
 * the back and send bar images, a 600 limit with its too-long and empty-text messages, no extra
 * option, Send::Message and the label name "messageLabel".
 */
#include "microblog/QBMessageViewController.h"

const WeiboComposer::Kind QBMessageViewController::kKind{false,
                                                         "发私信",
                                                         true,
                                                         "nav_back",
                                                         "nav_send",
                                                         600,
                                                         "私信的文字不可以超过600字节",
                                                         "私信内容不能为空",
                                                         Option::None,
                                                         Send::Message,
                                                         "messageLabel",
                                                         false,
                                                         true};

std::shared_ptr<QBMessageViewController> QBMessageViewController::initWithNibName(const std::string& nibName) {
    return fromLayoutWithKeyboard<QBMessageViewController>(nibName);
}
