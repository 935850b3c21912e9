#pragma once
#include <string>

class SingleButtonsView;

// Told of a tap on a title of the category strip (index from 0 in title order).
class SingleButtonsViewDelegate {
public:
    virtual ~SingleButtonsViewDelegate() = default;
    virtual void singleButtonViewDidClickAtIndex(int index, const std::string& selectedTitle) = 0;
};
