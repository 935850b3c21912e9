#pragma once
// A tablet vote card. It has nothing of its own: the list removes its subviews and builds
// the card's contents anew each time it hands the card out.
#include "widgets/WaterflowCell.h"

#include <memory>
#include <string>

class VoteIPadCell : public WaterflowCell {
public:
    VoteIPadCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {}
    static std::shared_ptr<VoteIPadCell> initWithReuseIdentifier(const std::string& reuseIdentifier);
};
