#pragma once
// An image view: a picture (or its highlighted form), or a sequence of pictures played over
// a duration a number of times on the environment's clock. It takes no touches by default.
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace pf {

class ImageView : public View {
public:
    explicit ImageView(Token token, const Rect& frame = {});
    static std::shared_ptr<ImageView> create(const Rect& frame = {}) {
        return std::make_shared<ImageView>(Token{}, frame);
    }
    // Sized to the picture.
    static std::shared_ptr<ImageView> withImage(ImagePtr image);

    const ImagePtr& image() const { return m_image; }
    // A picture set by hand replaces any remote picture still on its way.
    void setImage(ImagePtr image);
    // The placeholder shows at once (none: no picture); the picture at url replaces it when it
    // is in, unless the view was given another picture or address since. A failed download
    // keeps the placeholder.
    void setImageWithURL(const std::string& url, ImagePtr placeholder = nullptr, RemoteImageCompletion completion = {});
    // The remote address the view shows or waits for, empty when none.
    const std::string& imageURL() const { return m_remote.url(); }
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(ImagePtr image) { m_highlightedImage = std::move(image); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on) { m_highlighted = on; }

    const std::vector<ImagePtr>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<ImagePtr> images) { m_animationImages = std::move(images); }
    // 0: one thirtieth of a second per picture.
    double animationDuration() const;
    void setAnimationDuration(double d) { m_animationDuration = d; }
    // 0: repeats until stopped.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int n) { m_repeatCount = n < 0 ? 0 : n; }
    void startAnimating();
    void stopAnimating();
    // Turns false by itself once the clock has passed duration × repeat count.
    bool isAnimating() const;
    // The picture shown now: the current animation frame while animating, else the image.
    ImagePtr currentImage() const;

    // Where a picture of `size` goes in `box` under the content mode.
    static Rect placedPicture(Size size, const Rect& box, ContentMode mode);

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    Size sizeThatFits(Size size) const override;
    // Off the window its pictures need no pixels until shown again.
    void didMoveToWindow() override;
    std::string displayImageName() const override;
    std::string dumpAttributes() const override;
    // What the view shows of a picture, for its bounds, content mode and clipping now; none
    // while it has no area.
    RemotePictures::ShownPixels shownPixels() const;
    // What a view of these bounds, mode and clipping shows of a picture of `size` points, on a
    // screen of `scale` pixels per point: the part placed in sight and the pixels it covers.
    static ShownPart shownPart(Size size, const Rect& box, ContentMode mode, bool clips, double scale);

private:
    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    bool m_highlighted = false;
    std::vector<ImagePtr> m_animationImages;
    double m_animationDuration = 0;
    int m_repeatCount = 0;
    bool m_animating = false;
    double m_animationStart = 0;
    // Shows the remote picture, or a copy reduced to the size it is drawn at.
    void fitRemotePicture();
    RemoteImageSlot m_remote;
    // The remote picture at its full size (its pixels maybe dropped), kept so that another
    // size can be made from it.
    ImagePtr m_remotePicture;
};

} // namespace pf
