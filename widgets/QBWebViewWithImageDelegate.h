#pragma once
// What a remote picture view tells its delegate. Every operation may be left out.
class QBWebViewWithImage;

class QBWebViewWithImageDelegate {
public:
    virtual ~QBWebViewWithImageDelegate() = default;
    // The user tapped the view.
    virtual void qbWebViewWithImageClicked(QBWebViewWithImage& view) {}
    // A picture is now shown.
    virtual void qbWebViewWithImageLoadFinished(QBWebViewWithImage& view) {}
    // The request failed, or its reply was no picture.
    virtual void qbWebViewWithImageLoadFailed() {}
};
