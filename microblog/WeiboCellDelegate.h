#pragma once
// What a status row tells its list. Every operation may be left out; the text of all but the
// link operation is the row's cellIdentifier.
#include <string>

class WeiboCellDelegate {
public:
    virtual ~WeiboCellDelegate() = default;
    virtual void weiboCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& identifier) {}
    virtual void weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& identifier) {}
    // Only addresses beginning with "http://".
    virtual void weiboCellRClabelDidSelectLinkWithURL(const std::string& url) {}
    virtual void weiboCellRClabelDidSelectWithReuseIdentifier(const std::string& identifier) {}
    virtual void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) {}
};
