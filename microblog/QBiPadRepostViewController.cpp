#include "microblog/QBiPadRepostViewController.h"

const WeiboComposer::Kind QBiPadRepostViewController::kKind{true,
                                                            "",
                                                            false,
                                                            nullptr,
                                                            nullptr,
                                                            140,
                                                            "转发的文字不可以超过140字节",
                                                            nullptr,
                                                            Option::CommentToo,
                                                            Send::Repost,
                                                            "repostLabel",
                                                            false,
                                                            false};

std::shared_ptr<QBiPadRepostViewController> QBiPadRepostViewController::initWithNibName(const std::string& nibName) {
    auto composer = pf::ViewController::fromLayout<QBiPadRepostViewController>(nibName);
    composer->observeKeyboard();
    return composer;
}
