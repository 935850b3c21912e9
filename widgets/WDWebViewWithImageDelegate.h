#pragma once
class WDWebViewWithImage;

class WDWebViewWithImageDelegate {
public:
    virtual ~WDWebViewWithImageDelegate() = default;
    // The user tapped the view.
    virtual void wdWebViewWithImageClicked(WDWebViewWithImage& view) {}
};
