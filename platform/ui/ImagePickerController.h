#pragma once
// The system's image picker, shown modally or in a popover: the photo library as a grid of
// thumbnails (the pictures of the library folder, then those the application saved to the
// album) under a bar with Cancel. A tap on a thumbnail picks its picture; the delegate hears
// did finish picking, with the picture and, when editing is allowed, the edited picture (a
// square from the middle unless one is given), or did cancel. Which sources a device has is
// set per environment (all by default); a source it lacks shows a line saying so.
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// What the platform's info dictionary carries.
struct ImagePickerInfo {
    std::string mediaType = "public.image";
    ImagePtr originalImage;
    ImagePtr editedImage; // only when editing is allowed
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerInfo& info) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) {}
};

class ImagePickerController : public ViewController {
public:
    explicit ImagePickerController(Token token) : ViewController(token) {}
    static std::shared_ptr<ImagePickerController> create() { return std::make_shared<ImagePickerController>(Token{}); }

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // For tests and the host: whether this device has the source.
    static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);
    // Where this environment's photo library keeps its pictures ("": none but the saved ones).
    static void setPhotoLibraryFolder(const std::string& folder);
    // The album the application saves to: <home>/Library/PhotoAlbum.
    static std::string savedPhotosFolder();
    // The pictures the grid shows, in order.
    static std::vector<std::string> libraryFiles();
    // The pickers whose views are on screen, oldest first.
    static std::vector<std::shared_ptr<ImagePickerController>> showingPickers();

    ImagePickerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(ImagePickerSourceType t) { m_sourceType = t; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool on) { m_allowsEditing = on; }
    std::weak_ptr<ImagePickerControllerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { m_delegate = std::move(d); }

    // The user picks a picture; false (and nothing reported) when the picker's source is
    // not available on this device or no picture is given.
    bool userDidPickImage(ImagePtr image, ImagePtr editedImage = nullptr);
    void userDidCancel();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void pickFile(const std::string& path);
    // Places the thumbnails for the grid's width, which a popover sets after loading.
    void layoutGrid();

    ImagePickerSourceType m_sourceType = ImagePickerSourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    std::weak_ptr<ImagePickerControllerDelegate> m_delegate;
    std::shared_ptr<View> m_grid;
    std::vector<std::pair<std::shared_ptr<View>, ImagePtr>> m_thumbs; // button and its whole picture
    double m_thumbSide = 0;
};

using ImagePickerControllerPtr = std::shared_ptr<ImagePickerController>;

} // namespace pf
