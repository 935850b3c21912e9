#pragma once
// The tablet user page. For now a plain screen showing its name, with the labels the city
// page writes.
#include "shell/StandInScreen.h"

#include <memory>

namespace pf {
class ImageView;
class Label;
} // namespace pf

class QBUserInfoViewController_iPad : public StandInScreen {
public:
    explicit QBUserInfoViewController_iPad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBUserInfoViewController_iPad> create();

    void viewDidLoad() override;

    const std::shared_ptr<pf::Label>& usernameLabel() const { return m_usernameLabel; }
    const std::shared_ptr<pf::Label>& cityTextLabel() const { return m_cityTextLabel; }
    const std::shared_ptr<pf::Label>& weiboBindStatusLabel() const { return m_weiboBindStatusLabel; }
    const std::shared_ptr<pf::ImageView>& weiboBindStatusIcon() const { return m_weiboBindStatusIcon; }

private:
    std::shared_ptr<pf::Label> m_usernameLabel;
    std::shared_ptr<pf::Label> m_cityTextLabel;
    std::shared_ptr<pf::Label> m_weiboBindStatusLabel;
    std::shared_ptr<pf::ImageView> m_weiboBindStatusIcon;
};
