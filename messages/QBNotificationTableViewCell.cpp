/*
 * Makes a phone system-message row at the given width and the fixed 120-point height, then builds
 * it.
 */
#include "messages/QBNotificationTableViewCell.h"

std::shared_ptr<QBNotificationTableViewCell> QBNotificationTableViewCell::loadFromLayout(double width) {
    auto cell = std::make_shared<QBNotificationTableViewCell>(Token{});
    cell->build(width, kHeight, 30, 16, 14);
    return cell;
}
