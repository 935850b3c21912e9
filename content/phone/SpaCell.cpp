/*
 * Makes a SpaCell with the given reuse identifier and adds no views.
 */
#include "content/phone/SpaCell.h"

std::shared_ptr<SpaCell> SpaCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    return std::make_shared<SpaCell>(Token{}, reuseIdentifier);
}
