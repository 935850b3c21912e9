#pragma once
// The waiting indicator: a dark rounded square with the face picture and a caption, laid over
// a screen's content. The view itself is transparent and takes the touches that land on it.
// setHidden: shows or hides it and starts or ends the face's animation loop.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class QBLoadingView : public pf::View {
public:
    static constexpr double kPassDuration = 0.9;
    // The face pulses between these opacities while waiting.
    static constexpr double kFaceDimOpacity = 0.3;

    QBLoadingView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

    // Over the whole screen (1024 by 768 on the tablet).
    static std::shared_ptr<QBLoadingView> initWithTitleText(const std::string& titleText);
    static std::shared_ptr<QBLoadingView> initWithTitleText(const std::string& titleText, const pf::Rect& frame);
    // A plain view with no box or caption.
    static std::shared_ptr<QBLoadingView> initWithFrame(const pf::Rect& frame);
    // The band form: types 0 and 1 a band with the text, 2 the "load more" band; starts at
    // alpha 0. Other types give an empty view.
    static std::shared_ptr<QBLoadingView> initWithFrame(const pf::Rect& frame, int type, const std::string& titleText);
    // The strip shown under a list while a further page loads: the dark face at `faceX` and
    // "加载更多..." in grey on light grey. Made hidden.
    static std::shared_ptr<QBLoadingView> loadMoreStrip(const pf::Rect& frame, double faceX);

    // Acts only on a change: showing starts the animation loop, hiding ends it.
    void setHidden(bool hidden) override;

    const std::shared_ptr<pf::ImageView>& lightFaceView() const { return m_lightFaceView; }
    bool stop() const { return m_stop; }
    // Whether a pass of the animation loop is under way.
    bool isAnimating() const { return m_animating; }

private:
    void loadData();
    void loadSubiews(const std::string& titleText);
    void doanimation();
    void loadBand(int type, const std::string& titleText);

    std::shared_ptr<pf::ImageView> m_lightFaceView;
    bool m_stop = false;
    bool m_animating = false;
    // Each run of the loop has its own number, so a pass ended by hiding cannot carry on
    // the loop of a later showing.
    unsigned m_loop = 0;
    bool m_dimPass = true;
};
