#pragma once
// The start-up advertisement screen: the cached picture over the whole screen for 1.5
// seconds, a skip button, and the picture's link in the in-app browser on a tap; then the
// tab frame. Once the user has left the screen its timer and the browser's notification
// no longer reach it.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>

class AdViewController : public pf::ViewController {
public:
    static constexpr double kShowSeconds = 1.5;

    explicit AdViewController(Token token) : pf::ViewController(token) {}
    ~AdViewController() override;
    static std::shared_ptr<AdViewController> create() { return std::make_shared<AdViewController>(Token{}); }

    void viewDidLoad() override;

    void outClick(pf::Button& sender);
    void hideSelf();
    void adIvDidClick();
    void bookShopControllerDidDismissed();
    void loadMainViewController();

    bool adIvHadClick() const { return m_adIvHadClick; }
    const std::shared_ptr<pf::ImageView>& adImageView() const { return m_adImageView; }
    const std::shared_ptr<pf::Button>& outButton() const { return m_outButton; }

private:
    bool m_adIvHadClick = false;
    bool m_left = false;
    std::shared_ptr<pf::ImageView> m_adImageView;
    std::shared_ptr<pf::Button> m_outButton;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
    std::shared_ptr<pf::Timer> m_hideTimer;
};
