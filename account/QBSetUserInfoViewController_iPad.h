#pragma once
// The tablet first-login profile form. For now a plain screen showing its name, with the
// city label the city page writes.
#include "shell/StandInScreen.h"

#include <memory>

namespace pf {
class Label;
} // namespace pf

class QBSetUserInfoViewController_iPad : public StandInScreen {
public:
    explicit QBSetUserInfoViewController_iPad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBSetUserInfoViewController_iPad> create();

    void viewDidLoad() override;

    const std::shared_ptr<pf::Label>& cityNameLabel() const { return m_cityNameLabel; }

private:
    std::shared_ptr<pf::Label> m_cityNameLabel;
};
