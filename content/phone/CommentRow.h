#pragma once
// What a comment row is on either device: name, date, reply button, an optional report
// button, the body as rich text and a transparent delete button under everything else, so the
// other controls keep working when the owner disables it. The row works out its height once,
// when it is built. `Delegate` is what the row tells its owner.
#include "platform/Forward.h"
#include "platform/ui/Color.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

template <class Delegate>
class CommentRow : public pf::TableViewCell, public pf::RichTextLabelDelegate {
public:
    using Block = std::function<void()>;
    static constexpr const char* kVerifiedPicture = "weibo_verified.png";
    static constexpr const char* kReplyPicture = "comment_";

    CommentRow(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : pf::TableViewCell(token, style, std::move(reuseIdentifier)) {}
    ~CommentRow() override;

    void commentButtonClick();
    void jubaoButtonClick();

    // pf::RichTextLabelDelegate: only "http://" links reach the delegate.
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;

    std::weak_ptr<Delegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<Delegate> delegate) { m_delegate = std::move(delegate); }
    float height() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    const std::shared_ptr<pf::ImageView>& verifiedImageView() const { return m_verifiedImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<pf::Button>& jubaoButton() const { return m_jubaoButton; }
    const std::shared_ptr<pf::RichTextLabel>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<pf::Button>& deleteCommentButton() const { return m_deleteCommentButton; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }
    void setLineView(std::shared_ptr<pf::View> view) { m_lineView = std::move(view); }
    const Block& jubaoButtonBlock() const { return m_jubaoButtonBlock; }
    void setJubaoButtonBlock(Block block) { m_jubaoButtonBlock = std::move(block); }

protected:
    std::shared_ptr<Delegate> liveDelegate() const { return m_delegate.lock(); }
    // The parts, each added to the content view above those before it. The delete button comes
    // first; its owner gives it a frame.
    void addDeleteButton();
    void addVerifiedMark();
    std::shared_ptr<pf::Label> addLabel(const pf::Rect& frame, const pf::Color& color, double fontSize,
                                        const std::string& text);
    // A named button with its accessibility label, calling `action` on this row.
    std::shared_ptr<pf::Button> addButton(const pf::Rect& frame, const std::string& name, const std::string& label,
                                          void (CommentRow::*action)());
    // The body: markup in the shared text style, as high as it needs.
    void addBody(const std::string& markup, const pf::Rect& frame);

    std::weak_ptr<Delegate> m_delegate;
    float m_height = 0;
    std::shared_ptr<pf::ImageView> m_verifiedImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::Button> m_commentButton;
    std::shared_ptr<pf::Button> m_jubaoButton;
    std::shared_ptr<pf::RichTextLabel> m_infoLabel;
    std::shared_ptr<pf::Button> m_deleteCommentButton;
    std::shared_ptr<pf::View> m_lineView;
    Block m_jubaoButtonBlock;
};
