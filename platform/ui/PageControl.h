#pragma once
// A page control: a row of dots for the pages, one of them current. A tap on the right half
// moves to the next page, on the left half to the previous one, and sends "value changed".
#include "platform/ui/Control.h"

namespace pf {

class PageControl : public Control {
public:
    explicit PageControl(Token token, const Rect& frame = {}) : Control(token, frame) {}
    static std::shared_ptr<PageControl> create(const Rect& frame = {}) {
        return std::make_shared<PageControl>(Token{}, frame);
    }

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int n);
    // Kept within 0 and the last page.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool on) { m_hidesForSinglePage = on; }
    Color pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(const Color& c) { m_tint = c; }
    Color currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const Color& c) { m_currentTint = c; }
    // Dots of 7 points, 16 points apart, in a 37-point-high strip.
    static Size sizeForNumberOfPages(int n);

    void touchesEnded(const TouchSet& touches, const Event* event) override;
    std::string dumpAttributes() const override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    Color m_tint = Color::white(1, 0.2);
    Color m_currentTint = Color::whiteColor();
};

} // namespace pf
