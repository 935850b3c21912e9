#pragma once
// A row of the received comments: the commenter's round avatar, name and time, the comment
// in at most two lines, and below it the block of the topic it answers with its title and
// text; a reply button at the right. Built as its layout file "MessageTableViewCell" lays it
// out, as wide as the list it goes into.
#include "messages/MessageInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class MessageTableViewCell : public pf::TableViewCell {
public:
    static constexpr double kItemTop = 53;
    static constexpr double kContentGap = 10;
    static constexpr double kContentHeight = 80;

    MessageTableViewCell(Token token, const std::string& reuseIdentifier);
    static std::shared_ptr<MessageTableViewCell> loadFromLayout(const std::string& reuseIdentifier, double width);

    const MessageInfo& info() const { return m_info; }
    void setInfo(MessageInfo info);

    // A text holding backslash-u is read back from its escaped form (empty when that fails);
    // any other text is shown as it is.
    static std::string NSStringTransformation(const std::string& text);
    // "HH:mm" for a comment of today, "MM-dd" for any other day.
    static std::string timeText(const std::string& datetime);
    // The width the comment is measured at: the screen width less 75, 949 on a tablet.
    static double itemMeasureWidth();

    void huifuButtonClick();
    std::function<void()> huifuButtonBlock;

    const std::shared_ptr<pf::ImageView>& FaceImageView() const { return m_faceImageView; }
    const std::shared_ptr<pf::Label>& UserNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<pf::Label>& TimeLabel_1() const { return m_timeLabel1; }
    const std::shared_ptr<pf::Label>& TimeLabel_2() const { return m_timeLabel2; }
    const std::shared_ptr<pf::Label>& ItemLabel() const { return m_itemLabel; }
    const std::shared_ptr<pf::Label>& TitleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& ContentLabel() const { return m_contentLabel; }
    const std::shared_ptr<pf::View>& ContentView() const { return m_contentView; }
    const std::shared_ptr<pf::View>& bgView() const { return m_bgView; }
    const std::shared_ptr<pf::View>& userView() const { return m_userView; }
    const std::shared_ptr<pf::Button>& HuifuBtn() const { return m_huifuBtn; }

private:
    MessageInfo m_info;
    std::shared_ptr<pf::ImageView> m_faceImageView;
    std::shared_ptr<pf::Label> m_userNameLabel;
    std::shared_ptr<pf::Label> m_timeLabel1;
    std::shared_ptr<pf::Label> m_timeLabel2;
    std::shared_ptr<pf::Label> m_itemLabel;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_contentLabel;
    std::shared_ptr<pf::View> m_contentView;
    std::shared_ptr<pf::View> m_bgView;
    std::shared_ptr<pf::View> m_userView;
    std::shared_ptr<pf::Button> m_huifuBtn;
};
