// The driver's taps on links of web views and rich-text labels.
#include "driver/UIDriver.h"

#include "platform/ui/RichTextLabel.h"
#include "platform/ui/WebView.h"

namespace tk {

bool UIDriver::tapLink(pf::WebView& webView, std::string_view textOrHref) {
    auto keep = webView.sharedSelf<pf::WebView>();
    const bool found = webView.userDidTapLink(std::string(textOrHref));
    advance(0);
    return found;
}

namespace {

// A tap at a point of the label: through its window when it is on screen, else directly.
void tapLabelAt(UIDriver& driver, pf::RichTextLabel& label, pf::Point p) {
    if (label.window() == &driver.window()) {
        driver.tapAt(label.convertPoint(p, nullptr));
    } else {
        label.userDidTapAtPoint(p);
        driver.advance(0);
    }
}

} // namespace

bool UIDriver::tapLink(pf::RichTextLabel& label, std::string_view linkText) {
    auto keep = label.sharedSelf<pf::RichTextLabel>();
    for (const auto& link : label.links()) {
        if (link.text != linkText || link.rects.empty()) continue;
        tapLabelAt(*this, label, link.rects.front().center());
        return true;
    }
    return false;
}

bool UIDriver::tapOutsideLinks(pf::RichTextLabel& label) {
    auto keep = label.sharedSelf<pf::RichTextLabel>();
    const auto links = label.links();
    const pf::Rect b = label.bounds();
    // The label's last point that no link covers, scanning from its bottom right.
    for (double y = b.maxY() - 1; y >= b.y(); y -= 1) {
        for (double x = b.maxX() - 1; x >= b.x(); x -= 1) {
            bool onLink = false;
            for (const auto& link : links) {
                for (const auto& r : link.rects) onLink = onLink || r.contains({x, y});
            }
            if (!onLink) {
                tapLabelAt(*this, label, {x, y});
                return true;
            }
        }
    }
    return false;
}

} // namespace tk
