#include "microblog/QBWeiboCell.h"

#include "platform/ui/Color.h"

QBWeiboCell::QBWeiboCell(Token token, std::string reuseIdentifier) : WaterflowCell(token, std::move(reuseIdentifier)) {
    setBackgroundColor(pf::Color::clear());
}

QBWeiboCell::~QBWeiboCell() {
    if (m_headerImageView) m_headerImageView->setDelegate({});
}

std::shared_ptr<QBWeiboCell> QBWeiboCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    return std::make_shared<QBWeiboCell>(Token{}, reuseIdentifier);
}
