#pragma once
// The comment overlay for systems before 7.0: the count shows at once, the comment bar casts a
// shadow, and a send hides the keyboard first and sends the text only escaped.
#include "content/tablet/QBCommentViewController_iPad.h"

#include <memory>
#include <string>

class QBCommentViewController_iPad_iOS6 : public QBCommentViewController_iPad {
public:
    static constexpr const char* kLayoutName = "QBCommentViewController_iPad_iOS6";

    explicit QBCommentViewController_iPad_iOS6(Token token) : QBCommentViewController_iPad(token) {}
    static std::shared_ptr<QBCommentViewController_iPad_iOS6> initWithNibName(const std::string& nibName);

protected:
    void loadSubviews() override;
    QBParam remarkParam(const std::string& text) const override;
    void willSend() override;
};
