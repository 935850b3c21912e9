/*
 * A cell is a plain view carrying its reuse identifier and a selected flag that the grid sets on
 * tap and clears on dequeue.
 */
#include "widgets/WaterflowCell.h"

WaterflowCell::WaterflowCell(Token token, std::string reuseIdentifier)
    : pf::View(token), m_reuseIdentifier(std::move(reuseIdentifier)) {}

std::shared_ptr<WaterflowCell> WaterflowCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    return std::make_shared<WaterflowCell>(Token{}, reuseIdentifier);
}

// Only a selected cell adds to the dump text.
std::string WaterflowCell::dumpAttributes() const { return m_selected ? " selected" : ""; }
