#pragma once
// A row of the black list, as its layout file "BlackListTableViewCell" builds it: the blocked
// user's round avatar, name and the button that lifts the block (its tag is the user's id).
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class BlackListTableViewCell : public pf::TableViewCell {
public:
    static constexpr const char* kIdentifier = "BlackListTableViewCell";
    static constexpr double kHeight = 60;

    explicit BlackListTableViewCell(Token token);
    // The cell of the layout file, as wide as the table it goes into.
    static std::shared_ptr<BlackListTableViewCell> loadFromLayout(double width);

    const std::shared_ptr<pf::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<pf::Button>& blackBtn() const { return m_blackBtn; }

private:
    std::shared_ptr<pf::ImageView> m_headImageView;
    std::shared_ptr<pf::Label> m_nameLabel;
    std::shared_ptr<pf::Button> m_blackBtn;
};
