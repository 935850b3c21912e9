#pragma once
// What the remote picture views share: a picture asked for at the view's pixel width through
// a request manager, kept in a cache file named by its guid and that width, and faded into
// an image view that fills the view; a tap on the view goes to `Self::tap`.
//
// Cache files: the guid stands in the file name only when it matches [A-Za-z0-9_-]{1,64},
// else its MD5 hex does; a view without a guid names its file by the MD5 hex of its address.
#include "platform/Forward.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {
class ImageCacheWriter;
}

// The pixel width asked for a view `pointWidth` wide: doubled, except on the screens of one
// pixel per point (320 × 480, 1024 × 768 and turned), truncated.
int remotePictureWidth(double pointWidth);
// The cache file for a picture: the temporary directory, then the guid in its safe form (the
// address's MD5 hex when there is no guid), then a dot and the width.
std::string remotePictureCachePath(const std::string& guid, const std::string& url, int width);
// Picture files are written on the picture cache's worker; until a write is done its
// bytes are read from memory.
pf::ImageCacheWriter& remotePictureFiles();
// The picture kept at `path`, as much of it as a view showing `shown` of it keeps; null when
// there is no file or it holds no picture. Every view showing the picture shares one decoding
// and one copy of each part and size.
pf::ImagePtr remotePictureCached(const std::string& path, const pf::RemotePictures::ShownPixels& shown);

template <class Self, class Manager, class ManagerDelegate>
class RemotePictureView : public pf::View, public ManagerDelegate {
public:
    // Bodies this long or shorter are no picture.
    static constexpr size_t kShortestPicture = 499;
    static constexpr double kFadeDuration = 0.5;

    // ManagerDelegate: the body comes raw.
    bool answersForImageData() const override { return true; }

    const std::string& guid() const { return m_guid; }
    const std::string& url() const { return m_url; }
    const std::string& path() const { return m_path; }
    int width() const { return m_width; }
    bool isRequesting() const { return m_isRequesting; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<Manager>& serviceManager() const { return m_serviceManager; }

protected:
    RemotePictureView(Token token, const pf::Rect& frame, std::string url, std::string guid)
        : pf::View(token, frame), m_guid(std::move(guid)), m_url(std::move(url)) {}
    ~RemotePictureView() override {
        // A reply arriving after the view is gone reaches nobody.
        if (m_serviceManager) m_serviceManager->setDelegate({});
    }

    // The view wired to its manager, tap and image view, its width and cache file set; nothing
    // asked for yet.
    static std::shared_ptr<Self> make(const pf::Rect& frame, const std::string& url, const std::string& guid) {
        auto view = std::make_shared<Self>(Token{}, frame, url, guid);
        view->m_serviceManager = Manager::create();
        view->m_serviceManager->setDelegate(std::weak_ptr<ManagerDelegate>(view));
        view->m_tap = pf::TapGestureRecognizer::create();
        view->m_tap->addTarget(view, &Self::tap);
        view->addGestureRecognizer(view->m_tap);
        view->m_imageView = pf::ImageView::create(view->bounds());
        view->m_imageView->setAlpha(0);
        view->addSubview(view->m_imageView);
        view->m_width = remotePictureWidth(frame.width());
        view->m_path = remotePictureCachePath(view->m_guid, view->m_url, view->m_width);
        return view;
    }

    // The copy of a picture decoded for this view that its image view keeps, showing `shown`
    // of it (see RemotePictures::forShownPixels).
    static pf::ImagePtr shownCopy(const pf::ImagePtr& picture, const pf::RemotePictures::ShownPixels& shown) {
        return shown && picture ? pf::RemotePictures::current().forShownPixels(picture, shown(picture->size()))
                                : picture;
    }

    void fadeIn(const pf::ImagePtr& picture) {
        m_imageView->setImage(picture);
        m_imageView->setAlpha(0);
        View::animate(kFadeDuration, [&] { m_imageView->setAlpha(1); });
    }

    std::shared_ptr<Manager> m_serviceManager;
    std::string m_guid;
    std::string m_path;
    std::string m_url;
    int m_width = 0;
    bool m_isRequesting = false;
    std::shared_ptr<pf::ImageView> m_imageView;
    std::shared_ptr<pf::TapGestureRecognizer> m_tap;
};
