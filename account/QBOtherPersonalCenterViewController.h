#pragma once
// Another user's page, opened from comment rows, topics and likes. For now a plain screen
// showing its name; it keeps the record it is given (its "userid" names the user).
#include "shell/StandInScreen.h"

#include <nlohmann/json.hpp>

#include <memory>

class QBOtherPersonalCenterViewController : public StandInScreen {
public:
    explicit QBOtherPersonalCenterViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBOtherPersonalCenterViewController> create();

    const nlohmann::json& dic() const { return m_dic; }
    void setDic(nlohmann::json dic) { m_dic = std::move(dic); }
    // Set when the page's view is laid into a tablet panel instead of being pushed.
    bool isluntan() const { return m_isluntan; }
    void setIsluntan(bool on) { m_isluntan = on; }

private:
    nlohmann::json m_dic = nlohmann::json::object();
    bool m_isluntan = false;
};
