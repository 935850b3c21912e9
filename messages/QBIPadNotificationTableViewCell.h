#pragma once
// A system message as the tablet list's row, 95 points high.
#include "messages/NotificationRowCell.h"

#include <memory>

class QBIPadNotificationTableViewCell : public NotificationRowCell {
public:
    static constexpr double kHeight = 95;

    explicit QBIPadNotificationTableViewCell(Token token) : NotificationRowCell(token) {}
    // A new row of the layout file, as wide as the list it goes into.
    static std::shared_ptr<QBIPadNotificationTableViewCell> loadFromLayout(double width);
};
