#pragma once
// One comment row: circular avatar, name, date, reply button and the body as rich text.
// The row works out its own height when it is built; its transparent delete button lies
// under everything else, so the other controls keep working when the owner disables it.
// Used by the comment screens, the forum's topic replies and the microblog comments.
#include "content/phone/RepostCommentCellDelegate.h"
#include "platform/Forward.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <functional>
#include <memory>
#include <string>

class QBWebViewWithImage;

class RepostCommentCell : public pf::TableViewCell,
                          public QBWebViewWithImageDelegate,
                          public pf::RichTextLabelDelegate {
public:
    using Block = std::function<void()>;
    static constexpr const char* kVerifiedPicture = "weibo_verified.png";
    static constexpr const char* kReplyPicture = "comment_";
    static constexpr const char* kReportPicture = "jubao";

    RepostCommentCell(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : pf::TableViewCell(token, style, std::move(reuseIdentifier)) {}
    ~RepostCommentCell() override;

    // An empty address means no avatar, an empty name or date no such label, an empty body
    // no body. The body is rich-text markup: typed text goes in through
    // QBUtil::markupForText, so that faces and links show and no typed "<" becomes a tag.
    static std::shared_ptr<RepostCommentCell>
    initWithStyle(pf::TableViewCellStyle style, const std::string& reuseIdentifier,
                  const std::string& headerImageViewUrl, const std::string& headerImageViewGuid,
                  bool showVerifiedImageView, const std::string& name, const std::string& info, const std::string& date,
                  bool dateShowUp);

    // The avatar is asked for when the row comes into a window.
    void didMoveToWindow() override;

    void showJubaoButton();
    void showheadiamgeButton();
    void commentButtonClick();
    void jubaoButtonClick();
    void headImageButtonClick();

    // QBWebViewWithImageDelegate, when an owner makes the row the avatar's delegate.
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    // pf::RichTextLabelDelegate
    void richTextLabelDidSelectLinkWithURL(pf::RichTextLabel& label, const std::string& url) override;

    const std::shared_ptr<QBWebViewWithImage>& headerImageView() const { return m_headerImageView; }
    const std::shared_ptr<pf::ImageView>& verifiedImageView() const { return m_verifiedImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<pf::View>& lineView() const { return m_lineView; }
    void setLineView(std::shared_ptr<pf::View> view) { m_lineView = std::move(view); }
    std::weak_ptr<RepostCommentCellDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<RepostCommentCellDelegate> delegate) { m_delegate = std::move(delegate); }
    float height() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    const std::shared_ptr<pf::Button>& commentButton() const { return m_commentButton; }
    const std::shared_ptr<pf::Button>& jubaoButton() const { return m_jubaoButton; }
    const std::shared_ptr<pf::RichTextLabel>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<pf::Button>& deleteCommentButton() const { return m_deleteCommentButton; }
    const Block& jubaoButtonBlock() const { return m_jubaoButtonBlock; }
    void setJubaoButtonBlock(Block block) { m_jubaoButtonBlock = std::move(block); }
    const std::shared_ptr<pf::Button>& headImageButton() const { return m_headImageButton; }
    const Block& headImageButtonBlock() const { return m_headImageButtonBlock; }
    void setHeadImageButtonBlock(Block block) { m_headImageButtonBlock = std::move(block); }

private:
    std::shared_ptr<RepostCommentCellDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::shared_ptr<QBWebViewWithImage> m_headerImageView;
    std::shared_ptr<pf::ImageView> m_verifiedImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Label> m_dateLabel;
    std::shared_ptr<pf::View> m_lineView;
    std::weak_ptr<RepostCommentCellDelegate> m_delegate;
    float m_height = 0;
    std::shared_ptr<pf::Button> m_commentButton;
    std::shared_ptr<pf::Button> m_jubaoButton;
    std::shared_ptr<pf::RichTextLabel> m_infoLabel;
    std::shared_ptr<pf::Button> m_deleteCommentButton;
    Block m_jubaoButtonBlock;
    std::shared_ptr<pf::Button> m_headImageButton;
    Block m_headImageButtonBlock;
};
