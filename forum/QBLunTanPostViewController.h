#pragma once
// Writing a new topic. For now a stand-in.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBLunTanPostViewController : public StandInScreen {
public:
    explicit QBLunTanPostViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBLunTanPostViewController> initWithNibName(const std::string& nibName);
};
