#pragma once
// The full-screen overlay of a topic's picture over the tablet interaction tab: the picture in
// the middle over a dark backdrop; a touch outside the picture fades the overlay away.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class WDImageViewController : public pf::ViewController {
public:
    static constexpr double kBackdropAlpha = 0.7;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kToastY = 354;

    explicit WDImageViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<WDImageViewController> create();

    const std::shared_ptr<pf::ImageView>& imageView() const { return m_imageView; }
    void setImageView(std::shared_ptr<pf::ImageView> imageView) { m_imageView = std::move(imageView); }
    const std::shared_ptr<pf::View>& backdrop() const { return m_backdrop; }

    void viewDidLoad() override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;
    // Fades the overlay out and takes it away.
    void dismiss();
    // A toast in the overlay.
    void showWithStr(const std::string& text);

private:
    std::shared_ptr<pf::ImageView> m_imageView;
    std::shared_ptr<pf::View> m_backdrop;
};
