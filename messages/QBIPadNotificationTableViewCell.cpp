/*
 * Builds the tablet system-message row at the requested width and a fixed 95-point height.
 */
#include "messages/QBIPadNotificationTableViewCell.h"

std::shared_ptr<QBIPadNotificationTableViewCell> QBIPadNotificationTableViewCell::loadFromLayout(double width) {
    auto cell = std::make_shared<QBIPadNotificationTableViewCell>(Token{});
    cell->build(width, kHeight, 35, 16, 14);
    return cell;
}
