#pragma once
// Where the day browser's date strip and its pages stand in the window, for the tests that
// check the pages leave the strip readable.
#include "media/EasyGalleryViewController.h"
#include "media/FTGalleryView.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace day_browser_boxes {

struct Boxes {
    pf::Rect strip;
    pf::Rect gallery;
};

// Fails the test when the pages begin above the strip's foot.
inline Boxes stripAndPages(EasyGalleryViewController& browser) {
    Boxes boxes;
    const auto& strip = browser.datescrollView();
    const auto& gallery = browser.galleryView();
    if (!strip || !gallery) {
        ADD_FAILURE() << "the day browser has no date strip or no pages";
        return boxes;
    }
    boxes.strip = strip->convertRect(strip->bounds(), nullptr);
    boxes.gallery = gallery->convertRect(gallery->bounds(), nullptr);
    EXPECT_GE(boxes.gallery.minY(), boxes.strip.maxY()) << "the pages cover the date strip";
    return boxes;
}

} // namespace day_browser_boxes
