#include "content/phone/CommentRow.h"

#include "content/phone/RepostCommentCellDelegate.h"
#include "content/tablet/RepostiPadCommentCellDelegate.h"
#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

template <class Delegate>
CommentRow<Delegate>::~CommentRow() = default;

template <class Delegate>
void CommentRow<Delegate>::addDeleteButton() {
    m_deleteCommentButton = pf::Button::create(pf::ButtonType::Custom);
    m_deleteCommentButton->setName("deleteCommentButton");
    contentView()->addSubview(m_deleteCommentButton);
}

template <class Delegate>
void CommentRow<Delegate>::addVerifiedMark() {
    // The frame is fixed at 14 by 14 points and does not follow the other labels' frames.
    m_verifiedImageView = pf::ImageView::create({34, 39, 14, 14});
    m_verifiedImageView->setImage(pf::Image::named(kVerifiedPicture));
    contentView()->addSubview(m_verifiedImageView);
}

template <class Delegate>
std::shared_ptr<pf::Label> CommentRow<Delegate>::addLabel(const pf::Rect& frame, const pf::Color& color,
                                                          double fontSize, const std::string& text) {
    auto label = pf::Label::create(frame);
    // A clear background lets the row's own background show through behind the text.
    label->setBackgroundColor(pf::Color::clear());
    label->setTextColor(color);
    label->setFont(pf::Font::systemFont(fontSize));
    label->setText(text);
    contentView()->addSubview(label);
    return label;
}

template <class Delegate>
std::shared_ptr<pf::Button> CommentRow<Delegate>::addButton(const pf::Rect& frame, const std::string& name,
                                                            const std::string& label, void (CommentRow::*action)()) {
    auto button = pf::Button::create(pf::ButtonType::Custom, frame);
    button->setName(name);
    button->setAccessibilityLabel(label);
    // The target is this row held as a shared pointer, and `action` runs when a touch is lifted
    // inside the button.
    button->addTarget(sharedSelf<CommentRow>(), action, pf::ControlEvent::TouchUpInside);
    contentView()->addSubview(button);
    return button;
}

template <class Delegate>
void CommentRow<Delegate>::addBody(const std::string& markup, const pf::Rect& frame) {
    // The label of the shared text style, given the markup as it is.
    m_infoLabel = QBUtil::parseText("", frame);
    m_infoLabel->setText(markup);
    m_infoLabel->setName("infoLabel");
    // Only the height is replaced; origin and width stay as parseText set them. For example, a
    // 20-point-high frame whose text needs 54 points becomes 54 high.
    const pf::Rect r = m_infoLabel->frame();
    m_infoLabel->setFrame({r.x(), r.y(), r.width(), m_infoLabel->optimumSize().height});
    // Without this delegate, link taps never reach richTextLabelDidSelectLinkWithURL.
    m_infoLabel->setDelegate(std::static_pointer_cast<pf::RichTextLabelDelegate>(sharedSelf<CommentRow>()));
    contentView()->addSubview(m_infoLabel);
}

template <class Delegate>
void CommentRow<Delegate>::commentButtonClick() {
    // The reuse identifier is what lets the owner find which row was tapped. If the owner is gone,
    // the tap does nothing.
    if (auto d = liveDelegate()) d->repostCommentCellCommentButtonDidClickWithReuseIdentifier(reuseIdentifier());
}

template <class Delegate>
void CommentRow<Delegate>::jubaoButtonClick() {
    // With no block set, the tap does nothing.
    if (m_jubaoButtonBlock) m_jubaoButtonBlock();
}

template <class Delegate>
void CommentRow<Delegate>::richTextLabelDidSelectLinkWithURL(pf::RichTextLabel&, const std::string& url) {
    if (!url.starts_with("http://")) return;
    if (auto d = liveDelegate()) d->repostCommentCellRClabelDidSelectLinkWithURL(url);
}

// The member templates are defined in this file, so only these two instantiations exist for other
// files to link against.
template class CommentRow<RepostCommentCellDelegate>;
template class CommentRow<RepostiPadCommentCellDelegate>;
