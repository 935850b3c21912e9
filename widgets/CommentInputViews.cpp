/*
 * Factories for the comment bar's parts, each returning a new unattached view that the calling
 * screen places and wires: the editable field with its delegate, the grey hint laid over it, and
 * the send button titled in the same grey.
 */
#include "widgets/CommentInputViews.h"

#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextView.h"

namespace comment_input {

namespace {
// The one grey shared by the hint's text and the send button's title.
pf::Color hintGrey() { return QBUtil::colorWithRed(163, 163, 163); }
} // namespace

std::shared_ptr<pf::TextView> field(const pf::Rect& frame, const std::string& name, double fontSize,
                                    const std::shared_ptr<pf::TextViewDelegate>& delegate) {
    auto view = pf::TextView::create(frame);
    view->setName(name);
    view->setAccessibilityLabel("评论输入框");
    view->setFont(pf::Font::systemFont(fontSize));
    view->setDelegate(delegate);
    return view;
}

std::shared_ptr<pf::TextView> hint(const pf::Rect& frame, const std::string& text, double fontSize) {
    auto view = pf::TextView::create(frame);
    view->setName("promptTextView");
    view->setText(text);
    view->setFont(pf::Font::systemFont(fontSize));
    view->setTextColor(hintGrey());
    // Editing is off as well as touches, and the clear background lets the field beneath show
    // through.
    view->setEditable(false);
    view->setUserInteractionEnabled(false);
    view->setBackgroundColor(pf::Color::clear());
    return view;
}

std::shared_ptr<pf::Button> sendButton(const pf::Rect& frame, const std::string& name) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setName(name);
    button->setTitle("发送");
    button->setTitleColor(hintGrey());
    return button;
}

} // namespace comment_input
