#pragma once
// What a tablet comment row tells its owner. Every operation may be left out.
#include <string>

class RepostiPadCommentCellDelegate {
public:
    virtual ~RepostiPadCommentCellDelegate() = default;
    // Never sent by the row itself: its avatar runs the row's headButtonBlock instead.
    virtual void repostCommentCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& reuseIdentifier) {}
    // A link of the body beginning with "http://" was tapped.
    virtual void repostCommentCellRClabelDidSelectLinkWithURL(const std::string& url) {}
    // The reply button was tapped; the row's reuse identifier is the comment id.
    virtual void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) {}
};
