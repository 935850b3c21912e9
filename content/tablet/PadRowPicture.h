#pragma once
// The remote picture of a tablet row, put into the row's view at the bottom: kept when the
// picture stays the same, else made again and asked for.
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImage.h"

#include <memory>
#include <string>

inline void placePadRowPicture(std::shared_ptr<QBWebViewWithImage>& picture, pf::View& into, const pf::Rect& frame,
                               const std::string& url, const std::string& guid) {
    if (picture && picture->url() == url && picture->guid() == guid) return;
    if (picture) picture->removeFromSuperview();
    picture = QBWebViewWithImage::initWithFrame(frame, url, guid);
    picture->imageView()->setClipsToBounds(true);
    picture->imageView()->setContentMode(pf::ContentMode::ScaleFill);
    into.insertSubview(picture, 0);
    picture->startRequestImage();
}
