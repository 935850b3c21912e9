#pragma once
// A circular avatar frame: white, the view's own colour, white again, and the picture.
#include "platform/ui/View.h"
#include "widgets/WDWebViewWithImage.h"

#include <memory>

class WDWebHeadView : public pf::View {
public:
    WDWebHeadView(Token token, const pf::Rect& frame);
    static std::shared_ptr<WDWebHeadView> initWithFrame(const pf::Rect& frame);

    // The picture; the owner gives it its address with setUrl.
    const std::shared_ptr<WDWebViewWithImage>& webImage() const { return m_webImage; }

private:
    std::shared_ptr<WDWebViewWithImage> m_webImage;
};
