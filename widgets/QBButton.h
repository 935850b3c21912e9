#pragma once
// A button that never shows a highlighted state: it keeps its normal look while touched.
#include "platform/ui/Button.h"

#include <memory>

class QBButton : public pf::Button {
public:
    using pf::Button::Button;
    static std::shared_ptr<QBButton> create(pf::ButtonType type = pf::ButtonType::Custom, const pf::Rect& frame = {}) {
        return std::make_shared<QBButton>(Token{}, type, frame);
    }

    void setHighlighted(bool) override {}
};
