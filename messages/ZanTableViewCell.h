#pragma once
// A card of the likes list, 160 points high: the liker's round avatar, name and the time of
// the like, then the liked topic's title and text. Built as its layout file
// "ZanTableViewCell" lays it out.
#include "messages/ZanInfo.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class ZanTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "ZanTableViewCell";
    static constexpr double kHeight = 160;

    explicit ZanTableViewCell(Token token);
    // A new card of the layout file, as wide as the list it goes into.
    static std::shared_ptr<ZanTableViewCell> loadFromLayout(double width);

    const ZanInfo& info() const { return m_info; }
    void setInfo(ZanInfo info);
    // A text holding backslash-u is read back from its escaped form (empty when that
    // fails); any other text is shown as it is.
    static std::string NSStringTransformation(const std::string& text);
    // "HH:mm" for a like of today, "MM-dd" for another day.
    static std::string timeText(const std::string& praisedate);

    // A clear button over the avatar that calls the block; the list lays its own instead.
    void showheadiamgeButton();
    void setHeadImageButtonBlock(std::function<void()> block) { m_headImageButtonBlock = std::move(block); }

    const std::shared_ptr<pf::ImageView>& faceImageView() const { return m_faceImageView; }
    const std::shared_ptr<pf::Label>& userName() const { return m_userName; }
    const std::shared_ptr<pf::Label>& time_1() const { return m_time1; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<pf::Button>& zanBtn() const { return m_zanBtn; }
    const std::shared_ptr<pf::Button>& commentBtn() const { return m_commentBtn; }
    const std::shared_ptr<pf::Button>& headImageButton() const { return m_headImageButton; }

private:
    ZanInfo m_info;
    std::function<void()> m_headImageButtonBlock;
    std::shared_ptr<pf::ImageView> m_faceImageView;
    std::shared_ptr<pf::Label> m_userName;
    std::shared_ptr<pf::Label> m_time1;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_contentLabel;
    std::shared_ptr<pf::Button> m_zanBtn;
    std::shared_ptr<pf::Button> m_commentBtn;
    std::shared_ptr<pf::Button> m_headImageButton;
};
