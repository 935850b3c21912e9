#pragma once
// One comment row: circular avatar, name, date, reply button and the body as rich text.
// The row works out its own height when it is built; its transparent delete button lies
// under everything else, so the other controls keep working when the owner disables it.
// Used by the comment screens, the forum's topic replies and the microblog comments.
#include "content/phone/CommentRow.h"
#include "content/phone/RepostCommentCellDelegate.h"
#include "platform/Forward.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <memory>
#include <string>

class QBWebViewWithImage;

class RepostCommentCell : public CommentRow<RepostCommentCellDelegate>, public QBWebViewWithImageDelegate {
public:
    using Delegate = RepostCommentCellDelegate;
    static constexpr const char* kReportPicture = "jubao";

    RepostCommentCell(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : CommentRow(token, style, std::move(reuseIdentifier)) {}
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
    void headImageButtonClick();

    // QBWebViewWithImageDelegate, when an owner makes the row the avatar's delegate.
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;

    const std::shared_ptr<QBWebViewWithImage>& headerImageView() const { return m_headerImageView; }
    const std::shared_ptr<pf::Button>& headImageButton() const { return m_headImageButton; }
    const Block& headImageButtonBlock() const { return m_headImageButtonBlock; }
    void setHeadImageButtonBlock(Block block) { m_headImageButtonBlock = std::move(block); }

private:
    std::shared_ptr<QBWebViewWithImage> m_headerImageView;
    std::shared_ptr<pf::Button> m_headImageButton;
    Block m_headImageButtonBlock;
};
