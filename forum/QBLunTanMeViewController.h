#pragma once
// The user's own topics of one kind. For now a stand-in that keeps its kind.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBLunTanMeViewController : public StandInScreen {
public:
    explicit QBLunTanMeViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBLunTanMeViewController> initWithNibName(const std::string& nibName);

    // The kind of topics listed.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }

private:
    int m_type = 0;
};
