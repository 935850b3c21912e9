#pragma once
// The small rotating "loading" band: a spinning icon with a caption.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class LoadView : public pf::View {
public:
    static constexpr const char* kRotationAnimationKey = "rotationAnimation";

    LoadView(Token token, const pf::Rect& frame);
    // The icon left of the caption "刷新中...".
    static std::shared_ptr<LoadView> initWithFrame(const pf::Rect& frame);
    // The icon in the top-left corner with the title centred under it; starts hidden.
    static std::shared_ptr<LoadView> initWithFrame(const pf::Rect& frame, const std::string& title);

    const std::shared_ptr<pf::ImageView>& loadImage() const { return m_loadImage; }
    const std::shared_ptr<pf::Label>& titLabel() const { return m_titLabel; }

    void startAnimation();
    void stopAnimation();
    // Start and make visible; stop and hide.
    void show();
    void hiden();

private:
    std::shared_ptr<pf::ImageView> m_loadImage;
    std::shared_ptr<pf::Label> m_titLabel;
};
