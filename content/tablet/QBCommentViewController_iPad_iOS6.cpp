/*
 * Builds the pre-7.0 comment overlay. Building it from a layout also starts keyboard observation.
 * After the base subviews load, it shows the count in parentheses and adds a soft shadow under the
 * comment bar. The remark goes into the query under "remark" as given, and a send first dismisses
 * the keyboard.
 */
#include "content/tablet/QBCommentViewController_iPad_iOS6.h"

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextView.h"

#include <string>

std::shared_ptr<QBCommentViewController_iPad_iOS6>
QBCommentViewController_iPad_iOS6::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBCommentViewController_iPad_iOS6>(nibName);
    c->observeKeyboard();
    return c;
}

void QBCommentViewController_iPad_iOS6::loadSubviews() {
    QBCommentViewController_iPad::loadSubviews();
    // For a count of 12 the label reads "(12)".
    commentCountLabel()->setText("(" + std::to_string(commentCount()) + ")");
    auto& layer = bottomView()->layer();
    layer.setShadowColor(pf::Color::black());
    layer.setShadowOffset({0, 0});
    layer.setShadowOpacity(0.2);
}

QBParam QBCommentViewController_iPad_iOS6::remarkParam(const std::string& text) const { return {"remark", text}; }

void QBCommentViewController_iPad_iOS6::willSend() { commentTextView()->resignFirstResponder(); }
