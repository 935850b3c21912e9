#include "widgets/WaterflowCell.h"

WaterflowCell::WaterflowCell(std::string reuseIdentifier) : m_reuseIdentifier(std::move(reuseIdentifier)) {}

std::shared_ptr<WaterflowCell> WaterflowCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    return std::make_shared<WaterflowCell>(reuseIdentifier);
}

std::string WaterflowCell::dumpAttributes() const { return m_selected ? " selected" : ""; }
