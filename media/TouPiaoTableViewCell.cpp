#include "media/TouPiaoTableViewCell.h"

std::shared_ptr<TouPiaoTableViewCell> TouPiaoTableViewCell::create(const std::string& reuseIdentifier) {
    return std::make_shared<TouPiaoTableViewCell>(Token{}, pf::TableViewCellStyle::Default, reuseIdentifier);
}
