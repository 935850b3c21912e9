#pragma once
#include <string>

// Told of a tap on a title of the tablet top bar's category strip.
class QBiPadTopBarDelegate {
public:
    virtual ~QBiPadTopBarDelegate() = default;
    virtual void categoryButtonDidClickAtIndex(int index, const std::string& selectedTitle) {}
};
