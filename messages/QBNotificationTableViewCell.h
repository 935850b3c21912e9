#pragma once
// A system message as the phone list's row, 120 points high.
#include "messages/NotificationRowCell.h"

#include <memory>

class QBNotificationTableViewCell : public NotificationRowCell {
public:
    static constexpr double kHeight = 120;

    explicit QBNotificationTableViewCell(Token token) : NotificationRowCell(token) {}
    // A new row of the layout file, as wide as the list it goes into.
    static std::shared_ptr<QBNotificationTableViewCell> loadFromLayout(double width);
};
