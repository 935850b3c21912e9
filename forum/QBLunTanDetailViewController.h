#pragma once
// A topic with its replies. For now a stand-in that keeps what the forum lists hand it.
#include "platform/foundation/Value.h"
#include "shell/StandInScreen.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

class QBLunTanDetailViewController : public StandInScreen {
public:
    explicit QBLunTanDetailViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBLunTanDetailViewController> initWithNibName(const std::string& nibName);

    // The tapped topic entry, unchanged.
    const pf::Value& infoDictionary() const { return m_infoDictionary; }
    void setInfoDictionary(pf::Value value) { m_infoDictionary = std::move(value); }
    // 1 when opened from the user's published topics.
    int fabiaotType() const { return m_fabiaotType; }
    void setFabiaotType(int value) { m_fabiaotType = value; }
    // The row the topic stood in.
    int editnumber() const { return m_editnumber; }
    void setEditnumber(int value) { m_editnumber = value; }

private:
    pf::Value m_infoDictionary;
    int m_fabiaotType = 0;
    int m_editnumber = 0;
};
