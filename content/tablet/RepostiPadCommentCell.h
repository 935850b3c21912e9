#pragma once
// One comment row on the tablet: circular avatar button, name, date, reply button, the body as
// rich text, an optional report button and a thin line. The row lays itself out once, when it
// is built, and keeps its height, so tables answer row heights without laying it out again.
// Its delete button lies under everything else; whoever builds the row gives it a frame and
// an action, so a tap anywhere but on the other controls reaches it.
#include "content/phone/CommentRow.h"
#include "content/tablet/RepostiPadCommentCellDelegate.h"
#include "platform/Forward.h"

#include <memory>
#include <string>

class RepostiPadCommentCell : public CommentRow<RepostiPadCommentCellDelegate> {
public:
    using Delegate = RepostiPadCommentCellDelegate;
    static constexpr const char* kReportPicture = "jubao.png";

    RepostiPadCommentCell(Token token, pf::TableViewCellStyle style, std::string reuseIdentifier)
        : CommentRow(token, style, std::move(reuseIdentifier)) {}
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
    void headImageButAction();

    const std::shared_ptr<pf::Button>& headerImageBut() const { return m_headerImageBut; }
    const Block& headButtonBlock() const { return m_headButtonBlock; }
    void setHeadButtonBlock(Block block) { m_headButtonBlock = std::move(block); }

private:
    std::shared_ptr<pf::Button> m_headerImageBut;
    Block m_headButtonBlock;
};
