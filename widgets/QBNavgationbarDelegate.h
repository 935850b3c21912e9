#pragma once
#include <string>

// Told of category-strip taps and of touches on the zones of the tablet tab header. Both
// operations are optional.
class QBNavgationbarDelegate {
public:
    virtual ~QBNavgationbarDelegate() = default;
    virtual void categoryButtonDidClickAtIndex(int index, const std::string& selectedTitle) {}
    virtual void navgationbarSelectedAtIndex(int index) {}
};
