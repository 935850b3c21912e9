#pragma once
// What the picture overlays share: a bare scroll view holding the small picture from the
// start, a spinner over it while the large picture is on its way, and the asking for that
// picture, unless its file keeps it already.
#include "data/QBServiceManager.h"
#include "media/KeptPicture.h"
#include "platform/media/AnimatedImageView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct PictureStage {
    PictureStage(std::string url, std::string guid) : largeUrl(std::move(url)), largeGuid(std::move(guid)) {}
    ~PictureStage();
    PictureStage(const PictureStage&) = delete;
    PictureStage& operator=(const PictureStage&) = delete;

    void listen(std::weak_ptr<QBServiceManagerDelegate> delegate);
    void makeScroll(const pf::Rect& frame, std::weak_ptr<pf::ScrollViewDelegate> delegate);
    // The animated-picture view cannot be made from no data: without a small picture it
    // starts empty and what lies behind shows.
    void makePicture(const std::shared_ptr<pf::Image>& small, pf::ContentMode mode);
    // Spinning but unseen till the large picture is asked for.
    void addSpinner(pf::View& parent);
    // The spinner over the middle of the picture while the large one is asked for; with no
    // address to ask, it goes again at once.
    void askLarge(pf::View& parent);
    // What the file at `path` keeps, told to `show` on a later turn, else the asking.
    void keptOrAsk(const std::string& path, std::weak_ptr<pf::View> parent,
                   std::function<void(const KeptPicture::Kept&)> show);
    // The fetched body decoded on the picture worker and kept in the file at `path`; the
    // spinner goes when it is in, then `show` runs (with none for a body that is no picture).
    void keepFetched(const std::string& path, const std::string& body,
                     std::function<void(const std::optional<KeptPicture::Kept>&)> show);

    std::shared_ptr<QBServiceManager> service;
    std::shared_ptr<pf::ScrollView> scroll;
    std::shared_ptr<pf::AnimatedImageView> picture;
    std::shared_ptr<pf::ActivityIndicatorView> spinner;
    std::string largeUrl;
    std::string largeGuid;
    KeptPicture::LastAsk ask; // the file's reading or the body's decoding
};
