#pragma once
// What a comment row tells its owner. Every operation may be left out; the first and third
// carry the row's reuse identifier, which the comment screens set to the comment id.
#include <string>

class RepostCommentCellDelegate {
public:
    virtual ~RepostCommentCellDelegate() = default;
    // The avatar picture was tapped.
    virtual void repostCommentCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& reuseIdentifier) {}
    // A link of the body beginning with "http://" was tapped.
    virtual void repostCommentCellRClabelDidSelectLinkWithURL(const std::string& url) {}
    // The reply button was tapped.
    virtual void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) {}
};
