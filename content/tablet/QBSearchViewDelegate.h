#pragma once
// What the tablet search bar reports; each operation is optional.
#include <string>

class QBSearchViewDelegate {
public:
    virtual ~QBSearchViewDelegate() = default;
    virtual void searchViewDidCancel() {}
    virtual void searchViewDidFinishEditingWithKeyWord(const std::string& keyWord) {}
};
