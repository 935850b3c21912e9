#pragma once
// The phone search screen, opened from the home's search button. For now a stand-in showing
// its name; it keeps the categories the home gives it.
#include "data/QBCategory.h"
#include "shell/StandInScreen.h"

#include <memory>
#include <string>
#include <vector>

class QBSearchViewController : public StandInScreen {
public:
    explicit QBSearchViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBSearchViewController> initWithNibName(const std::string& nibName);

    const std::vector<QBCategory>& categorysArray() const { return m_categorysArray; }
    void setCategorysArray(std::vector<QBCategory> categories) { m_categorysArray = std::move(categories); }

private:
    std::vector<QBCategory> m_categorysArray;
};
