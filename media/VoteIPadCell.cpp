#include "media/VoteIPadCell.h"

std::shared_ptr<VoteIPadCell> VoteIPadCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    return std::make_shared<VoteIPadCell>(Token{}, reuseIdentifier);
}
