#pragma once
// What a confirmation dialog runs: the block of the left button, of the right button, and
// the one run when the dialog has closed.
#include <functional>

class DialogBlocks {
public:
    using Block = std::function<void()>;

    const Block& leftBlock() const { return m_leftBlock; }
    void setLeftBlock(Block block) { m_leftBlock = std::move(block); }
    const Block& rightBlock() const { return m_rightBlock; }
    void setRightBlock(Block block) { m_rightBlock = std::move(block); }
    const Block& dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(Block block) { m_dismissBlock = std::move(block); }

protected:
    Block m_leftBlock;
    Block m_rightBlock;
    Block m_dismissBlock;
};
