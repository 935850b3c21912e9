#pragma once
// The tablet home frame (pushed by the first tab): the side bar, the top bar and the home
// body. On system 8.0 and later it covers itself briefly when it loads (the cached
// advertisement, the last launch picture or the splash's last frame) and switches to the
// news tab once, so that tab is loaded behind the cover at start.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class QBIPadMainSubViewController;

class QBMainViewController : public pf::ViewController {
public:
    static constexpr double kJumpDelay = 0.001;
    static constexpr double kAdHold = 0.5;
    static constexpr double kAdFade = 0.5;

    explicit QBMainViewController(Token token) : pf::ViewController(token) {}
    ~QBMainViewController() override;
    static std::shared_ptr<QBMainViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadSubviews();
    void loadAd();
    void removeAd(const std::shared_ptr<pf::View>& cover);
    void loadLastIndexLaunchImage();
    void loadLastIndexAnimation();
    void removeTempView(const std::shared_ptr<pf::View>& cover);
    void jumpToNewsVc();

    const std::shared_ptr<QBIPadMainSubViewController>& mainSub() const { return m_mainSub; }

private:
    void after(double delay, void (QBMainViewController::*step)());
    void afterWithView(double delay, void (QBMainViewController::*step)(const std::shared_ptr<pf::View>&),
                       const std::shared_ptr<pf::View>& view);

    std::shared_ptr<QBIPadMainSubViewController> m_mainSub;
    std::vector<std::shared_ptr<pf::Timer>> m_timers;
};
