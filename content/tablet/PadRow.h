#pragma once
// What the tablet's code-built rows share: their size and look, and their remote picture.
#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImage.h"

#include <memory>
#include <string>

// A clear row of the given size that shows no selection.
inline void dressPadRow(pf::TableViewCell& cell, double width, double height) {
    cell.setFrame({0, 0, width, height});
    cell.contentView()->setFrame({0, 0, width, height});
    cell.setBackgroundColor(pf::Color::clear());
    cell.setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

// The row's picture at the bottom of its view: kept when the picture stays the same, else made
// again and asked for.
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
