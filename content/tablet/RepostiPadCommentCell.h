#pragma once
// One comment row on the tablet: circular avatar button, name, date, reply button, the body as
// rich text, an optional report button and a thin line. The row lays itself out once, when it
// is built, and keeps its height, so tables answer row heights without laying it out again.
// Its delete button lies under everything else; whoever builds the row gives it a frame and
// an action, so a tap anywhere but on the other controls reaches it.
#include "content/tablet/RepostiPadCommentCellDelegate.h"
#include "platform/Forward.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class RepostiPadCommentCell : public pf::TableViewCell, public pf::RichTextLabelDelegate {
public:
    using Block = std::function<void()>;
    static constexpr const char* kVerifiedPicture = "weibo_verified.png";
    static constexpr const char* kReplyPicture = "comment_";
    static constexpr const char* kReportPicture = "jubao.png";

    RepostiPadCommentCell(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : pf::TableViewCell(token, style, std::move(reuseIdentifier)) {}
    ~RepostiPadCommentCell() override;

    // An empty address means no avatar, an empty name or date no such label, an empty body no
    // body. The body is rich-text markup: other users' text goes in through
    // QBUtil::markupForText, so that faces and links show and no typed "<" becomes a tag.
    // headerImageViewGuid is not used.
    static std::shared_ptr<RepostiPadCommentCell>
    initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier,
                  const std::string& headerImageViewUrl, const std::string& headerImageViewGuid,
                  bool showVerifiedImageView, const std::string& name, const std::string& info, const std::string& date,
                  bool dateShowUp);

    void showJubaoButton();
    void commentButtonClick();
    void jubaoButtonClick();
    void headImageButAction();

    // pf::RichTextLabelDelegate
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;

    std::weak_ptr<RepostiPadCommentCellDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<RepostiPadCommentCellDelegate> delegate) { m_delegate = std::move(delegate); }
    float height() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    const std::shared_ptr<pf::Button>& headerImageBut() const { return m_headerImageBut; }
    const std::shared_ptr<pf::ImageView>& verifiedImageView() const { return m_verifiedImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<pf::RichTextLabel>& infoLabel() const { return m_infoLabel; }
    const Block& jubaoButtonBlock() const { return m_jubaoButtonBlock; }
    void setJubaoButtonBlock(Block block) { m_jubaoButtonBlock = std::move(block); }
    const std::shared_ptr<pf::Button>& jubaoButton() const { return m_jubaoButton; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }
    void setLineView(std::shared_ptr<pf::View> view) { m_lineView = std::move(view); }
    const std::shared_ptr<pf::Button>& deleteCommentButton() const { return m_deleteCommentButton; }
    const Block& headButtonBlock() const { return m_headButtonBlock; }
    void setHeadButtonBlock(Block block) { m_headButtonBlock = std::move(block); }

private:
    std::weak_ptr<RepostiPadCommentCellDelegate> m_delegate;
    float m_height = 0;
    std::shared_ptr<pf::Button> m_headerImageBut;
    std::shared_ptr<pf::ImageView> m_verifiedImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::Button> m_commentButton;
    std::shared_ptr<pf::RichTextLabel> m_infoLabel;
    Block m_jubaoButtonBlock;
    std::shared_ptr<pf::Button> m_jubaoButton;
    std::shared_ptr<pf::View> m_lineView;
    std::shared_ptr<pf::Button> m_deleteCommentButton;
    Block m_headButtonBlock;
};
