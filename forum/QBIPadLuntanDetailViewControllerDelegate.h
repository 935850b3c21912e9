#pragma once
// What the tablet topic panel tells its opener. Every operation may be left out; the panel
// asks answers…() before sending, since closing depends on whether the opener takes it over.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

class QBIPadLuntanDetailViewControllerDelegate {
public:
    virtual ~QBIPadLuntanDetailViewControllerDelegate() = default;
    // Edit was chosen on an own topic; the argument is the panel's topic record.
    virtual void ipadLuntanDetailViewControllerClickEditBtnWithDict(const pf::Value& dict) {}
    virtual bool answersClickEditBtnWithDict() const { return false; }
    // Close was tapped or edit chosen: the opener closes the panel.
    virtual void closeButtonClick() {}
    virtual bool answersCloseButtonClick() const { return false; }
    // The topic was praised.
    virtual void praiseSuccess() {}
    virtual bool answersPraiseSuccess() const { return false; }
};
