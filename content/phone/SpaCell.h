#pragma once
// The block of special-theme rows heading the video grid; the home fills it.
#include "widgets/WaterflowCell.h"

#include <memory>
#include <string>

class SpaCell : public WaterflowCell {
public:
    SpaCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {}
    static std::shared_ptr<SpaCell> initWithReuseIdentifier(const std::string& reuseIdentifier);
};
