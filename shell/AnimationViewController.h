#pragma once
// The splash: the first frame stands still until the view has appeared, then 60 pictures play
// once in 3.0 seconds. A second after they stop the guide takes the window (once per build),
// or the stored advertisement, or the tab frame; a second after that the advertisement cache
// is refreshed. A frame the bundle lacks is left out; with none the splash only waits.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class AnimationViewController : public pf::ViewController {
public:
    static constexpr int kFrameCount = 60;
    static constexpr double kAnimationSeconds = 3.0;
    static constexpr double kCheckInterval = 0.001;
    static constexpr double kFrameSeconds = 1.0 / 60;
    static constexpr double kNextStepDelay = 1.0;
    static constexpr double kAdRequestDelay = 1.0;

    explicit AnimationViewController(Token token) : pf::ViewController(token) {}
    ~AnimationViewController() override;
    static std::shared_ptr<AnimationViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void loadAnimation();
    void startAniamtion();
    void check();
    void nextStep();
    // Hands the tablet's window to its tab frame.
    void ipad();

    // Where the pictures show: the whole tablet screen; on a phone a 750 : 1134 frame as high
    // as the screen, centred (320 wide on a 640 x 960 pixel screen).
    static pf::Rect pictureFrame();
    // The frame picture's file in the bundle ("mivo__00007", tablet "ipad_mivo__00007"), type "jpg".
    static std::string frameName(int index);

    const std::shared_ptr<pf::ImageView>& campView() const { return m_campView; }
    const std::shared_ptr<pf::Timer>& timer() const { return m_timer; }
    bool isStart() const { return m_isStart; }

private:
    std::shared_ptr<pf::ImageView> m_campView;
    std::shared_ptr<pf::ImageView> m_coverView;
    std::shared_ptr<pf::Timer> m_timer;
    std::shared_ptr<pf::Timer> m_nextStepTimer;
    bool m_isStart = false;
};
