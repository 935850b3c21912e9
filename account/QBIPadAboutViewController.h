/*
 * Declares the tablet about page, a 500 by 768 panel. The panel and text view are created in
 * viewDidLoad and returned read-only, so the getters give null until the view has loaded.
 */
#pragma once
// The tablet about page: the about text in the panel `bottomView` under a back button.
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>

class QBIPadAboutViewController : public pf::ViewController {
public:
    static constexpr double kWidth = 500;
    static constexpr double kHeight = 768;

    explicit QBIPadAboutViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBIPadAboutViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void back();

    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextView>& textView() const { return m_textView; }

private:
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TextView> m_textView;
};
