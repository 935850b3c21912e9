#pragma once
// The placeholder of a list whose first load failed: a picture with a refresh button that
// runs the screen's retry block. It never removes itself.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

class QBRequesFailedView : public pf::View {
public:
    using Block = std::function<void()>;

    QBRequesFailedView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    // The layout of the current idiom.
    static std::shared_ptr<QBRequesFailedView> initWithFrame(const pf::Rect& frame);
    // The tablet layout when showType is set, else the phone layout.
    static std::shared_ptr<QBRequesFailedView> initWithFrame(const pf::Rect& frame, bool showType);

    const Block& refreshButtonBlock() const { return m_refreshButtonBlock; }
    void setRefreshButtonBlock(Block block) { m_refreshButtonBlock = std::move(block); }

    // The refresh button's action.
    void click();

    const std::shared_ptr<pf::ImageView>& pictureView() const { return m_picture; }
    const std::shared_ptr<pf::Button>& refreshButton() const { return m_refreshButton; }

private:
    void build(bool tablet);

    Block m_refreshButtonBlock;
    std::shared_ptr<pf::ImageView> m_picture;
    std::shared_ptr<pf::Button> m_refreshButton;
};
