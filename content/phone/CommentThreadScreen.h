#pragma once
// A comment thread of one content item as the phone and the tablet show it: the list, 20 a page
// with pull-to-refresh and load-more, the comment bar for a comment or a reply, the count, and
// the report and delete sheets of a row. The screens keep their layout, their rows and what
// differs in their rules.
#include "content/phone/CommentListScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

template <class Cell>
class CommentThreadScreen : public CommentListScreen<Cell> {
public:
    using Token = pf::ViewController::Token;
    // Request tags; a deletion is tagged with its comment id.
    static constexpr int kPageTag = 0;
    static constexpr int kPostTag = 1;
    static constexpr int kReportTag = 2;

    struct SheetTags {
        int report = 0;
        int remove = 0;
    };
    CommentThreadScreen(Token token, SheetTags sheets) : CommentListScreen<Cell>(token), m_sheets(sheets) {}

    // "topictitle", "topicid" (a number) and "topicCommentCount" (a text); before the view loads.
    void setInfoDictionary(pf::Value info) { m_infoDictionary = std::move(info); }
    const pf::Value& infoDictionary() const { return m_infoDictionary; }

    virtual void requestData();
    void sendComment();
    void deleteCommentButtonClick(int commentID);
    void deleteCommentWithCommentID(int commentID);

    // pf::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(pf::ActionSheet& actionSheet, int buttonIndex) override;
    // The row's reply button.
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;

    int commentCount() const { return m_commentCount; }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextView>& commentTextView() const { return m_commentTextView; }
    const std::shared_ptr<pf::Button>& sendBtn() const { return m_sendBtn; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& tableHeaderView() const { return m_tableHeaderView; }

protected:
    using Base = CommentListScreen<Cell>;
    using Base::clearCommentBar;
    using Base::m_commentTextView;
    using Base::m_deletingView;
    using Base::m_loadingView;
    using Base::m_promptTextView;
    using Base::m_sendBtn;
    using Base::m_table;
    using Base::m_tableHeaderView;
    using Base::m_thread;

    // What the screens do their own way.
    virtual std::shared_ptr<pf::HttpRequest> postRequest(const std::string& text, int answeredCommentID,
                                                         int answeredUserID) = 0;
    // Cuts the list so that the page asked for next shows the new comment.
    virtual void trimAfterPost() = 0;
    // The toast for a post's answer; empty on success.
    virtual std::string postFailureText(const pf::Value& reply) const;
    // A page was answered successfully, before its rows are added.
    virtual void pageAnswered() {}
    // After a deletion took the comment's row and lowered the count.
    virtual void commentRemoved() {}
    // Done before anything is sent.
    virtual void willSend() {}
    void sendTyped() override { sendComment(); }
    void loadMore() override { requestData(); }
    void reloadFromFirstPage() override { requestData(); }

    // The comment bar: the field with its hint over it and the send button.
    void buildCommentBar(const pf::Rect& bar, const pf::Rect& field, const std::string& hint, double fontSize,
                         const pf::Rect& send);
    void start(const std::shared_ptr<pf::HttpRequest>& request, int tag, int kind);
    void showCount();
    void toast(const std::string& text);
    void showLoadingView();
    void hideLoadingView();
    void showDeletingView();
    void hideDeletingView();
    void showReportSheet(int commentID);
    int topicID() const;

    pf::Value m_infoDictionary = pf::Value::object();
    int m_commentCount = 0;
    int m_toReportCommentID = 0;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::View> m_bottomView;

    void pageArrived(const pf::Value& reply) override;
    void sendAnswered(const std::optional<pf::Value>& reply) override;
    void reportAnswered(const std::optional<pf::Value>& reply) override;
    void deleteAnswered(int commentID, const std::optional<pf::Value>& reply) override;

private:
    SheetTags m_sheets;
};
