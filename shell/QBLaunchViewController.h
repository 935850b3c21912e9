#pragma once
// The first-run guide: two pages side by side in a paging view. The second page's button, or
// a drag on to the third page that is not there, leaves for the stored advertisement or the
// tab frame.
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

class QBLaunchViewController : public pf::ViewController, public pf::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 2;

    explicit QBLaunchViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBLaunchViewController> create() {
        return std::make_shared<QBLaunchViewController>(Token{});
    }

    void viewDidLoad() override;
    void start();

    // ScrollViewDelegate
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewWillEndDragging(pf::ScrollView& scrollView, pf::Point velocity,
                                   pf::Point& targetContentOffset) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    const std::shared_ptr<pf::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<pf::PageControl>& control() const { return m_control; }
    const std::shared_ptr<pf::Button>& startButton() const { return m_startButton; }
    float startContentOffsetX() const { return m_startContentOffsetX; }
    float willEndContentOffsetX() const { return m_willEndContentOffsetX; }
    float endContentOffsetX() const { return m_endContentOffsetX; }

private:
    std::shared_ptr<pf::ScrollView> m_scrollView;
    std::shared_ptr<pf::PageControl> m_control;
    std::shared_ptr<pf::Button> m_startButton;
    float m_startContentOffsetX = 0;
    float m_willEndContentOffsetX = 0;
    float m_endContentOffsetX = 0;
    bool m_left = false;
};
