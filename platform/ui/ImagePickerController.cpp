/*
 * A photo picker screen: a bar with a title and a cancel button, above a scrolling grid of
 * thumbnails, or above a notice when the source type is marked unavailable. Availability, the
 * library folder and the pickers on screen live in one PickerState service of the current
 * environment, shared by every picker. viewDidLoad builds the views and decodes each picture once
 * for its thumbnail. layoutGrid places the thumbnails and rescales them only when their side
 * changes. A tap reads the file again and passes it through userDidPickImage to the delegate,
 * while viewWillAppear and viewDidDisappear keep the showing list up to date.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace pf {

namespace {

// Source types switched off, pickers on screen (held weakly), and the folder that stands for the
// photo library.
struct PickerState {
    static std::shared_ptr<PickerState> create() { return std::make_shared<PickerState>(); }
    std::set<ImagePickerSourceType> unavailable;
    std::vector<std::weak_ptr<ImagePickerController>> showing;
    std::string libraryFolder;
};

// Sizes are in points. The bar's height includes the status bar strip, and thumbnails aim at about
// kPickerThumbSide with kPickerGap around each.
constexpr double kPickerBarHeight = 64; // under the status bar
constexpr double kPickerStatusBar = 20;
constexpr double kPickerThumbSide = 75;
constexpr double kPickerGap = 4;
constexpr const char* kPickerCancelTitle = "取消";
constexpr const char* kPickerLibraryTitle = "照片";
constexpr const char* kPickerNoCameraText = "此设备没有可用的相机";

// The pictures of a folder that the grid shows, by name.
std::vector<std::string> pickerPictures(const std::string& folder, bool savedOnly) {
    // An empty folder name yields nothing. A missing or unreadable folder sets ec and leaves the
    // loop empty, without throwing.
    std::vector<std::string> out;
    std::error_code ec;
    if (folder.empty()) return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        // With savedOnly, only names that start with IMG_ count. The extension match is
        // case-sensitive, so .JPG is left out.
        if (savedOnly && name.rfind("IMG_", 0) != 0) continue;
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") out.push_back(entry.path().string());
    }
    // Sorted by full path, so the order is the same on every call.
    std::sort(out.begin(), out.end());
    return out;
}

// The service is looked up on each call, so the state follows whichever environment is current.
PickerState& state() { return *Environment::current().service<PickerState>(); }

} // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    // Every type counts as available until it is set otherwise.
    return !state().unavailable.contains(type);
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool available) {
    if (available) state().unavailable.erase(type);
    else state().unavailable.insert(type);
}

void ImagePickerController::setPhotoLibraryFolder(const std::string& folder) { state().libraryFolder = folder; }

std::string ImagePickerController::savedPhotosFolder() { return Paths::join(Paths::library(), "PhotoAlbum"); }

std::vector<std::string> ImagePickerController::libraryFiles() {
    // The library folder's pictures come first, then the IMG_ files of the saved album; each part
    // is sorted on its own.
    auto files = pickerPictures(state().libraryFolder, false);
    for (auto& f : pickerPictures(savedPhotosFolder(), true)) files.push_back(std::move(f));
    return files;
}

std::vector<std::shared_ptr<ImagePickerController>> ImagePickerController::showingPickers() {
    std::vector<std::shared_ptr<ImagePickerController>> out;
    // Pickers that have gone are skipped here but stay in the list.
    for (const auto& w : state().showing) {
        if (auto p = w.lock()) out.push_back(p);
    }
    return out;
}

void ImagePickerController::loadView() {
    auto view = View::create(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color::whiteColor());
    setView(view);
}

void ImagePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto v = view();
    const double w = v->bounds().width();
    auto bar = View::create({0, 0, w, kPickerBarHeight});
    bar->setBackgroundColor(Color::white(0.97));
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    auto title = Label::create({0, kPickerStatusBar, w, kPickerBarHeight - kPickerStatusBar});
    title->setText(kPickerLibraryTitle);
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    title->setAutoresizingMask(Autoresizing::FlexibleWidth);
    bar->addSubview(title);
    auto cancel = Button::create(ButtonType::System, {w - 60, kPickerStatusBar + 7, 54, 30});
    cancel->setName("pickerCancel");
    cancel->setTitle(kPickerCancelTitle);
    cancel->setTitleColor(Color::rgb(0, 122, 255));
    cancel->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    // Both button actions hold the controller weakly, so a button never keeps its picker alive.
    std::weak_ptr<ImagePickerController> weak = sharedSelf<ImagePickerController>();
    cancel->addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) self->userDidCancel();
        },
        ControlEvent::TouchUpInside);
    bar->addSubview(cancel);

    // Clamped at zero when the view is shorter than the bar.
    const double gridHeight = std::max(0.0, v->bounds().height() - kPickerBarHeight);
    // For an unavailable source the notice takes the grid's place, and no file is read.
    if (!isSourceTypeAvailable(m_sourceType)) {
        auto none = Label::create({0, kPickerBarHeight, w, gridHeight});
        none->setText(kPickerNoCameraText);
        none->setTextAlignment(TextAlignment::Center);
        none->setTextColor(Color::gray());
        none->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        v->addSubview(none);
        // The bar is added last, so it is drawn above the notice or the grid.
        v->addSubview(bar);
        return;
    }
    auto grid = ScrollView::create({0, kPickerBarHeight, w, gridHeight});
    grid->setName("pickerGrid");
    grid->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    int index = 0;
    // Each file is decoded once here. Files that fail take no index, so the accessibility numbers
    // stay consecutive.
    for (const auto& path : libraryFiles()) {
        auto picture = Image::fromFile(path);
        if (!picture || picture->isEmpty()) continue; // a file that is no picture is not shown
        auto thumb = Button::create(ButtonType::Custom);
        thumb->setAccessibilityLabel("照片 " + std::to_string(++index));
        thumb->addAction(
            [weak, path](Control&) {
                if (auto self = weak.lock()) self->pickFile(path);
            },
            ControlEvent::TouchUpInside);
        grid->addSubview(thumb);
        // The full picture is kept next to its button, so layoutGrid can rescale it whenever the
        // side changes.
        m_thumbs.emplace_back(thumb, picture);
    }
    m_grid = grid;
    v->addSubview(grid);
    v->addSubview(bar);
    layoutGrid();
}

void ImagePickerController::layoutGrid() {
    auto* grid = dynamic_cast<ScrollView*>(m_grid.get());
    // Does nothing before the grid exists, or when the notice was shown instead of a grid.
    if (!grid) return;
    const double w = grid->bounds().width();
    // At least three columns. For a width of 320, (320 - 4) / 79 gives 4 columns, and the side is
    // (320 - 4 × 5) / 4 = 75.
    const int columns = std::max(3, static_cast<int>((w - kPickerGap) / (kPickerThumbSide + kPickerGap)));
    const double side = std::max(1.0, (w - kPickerGap * (columns + 1)) / columns);
    // Thumbnails are rescaled only when the side differs from the one computed last time;
    // otherwise the frames alone move.
    const bool resized = side != m_thumbSide;
    m_thumbSide = side;
    for (size_t i = 0; i < m_thumbs.size(); ++i) {
        const auto& [view, picture] = m_thumbs[i];
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        view->setFrame({kPickerGap + column * (side + kPickerGap), kPickerGap + row * (side + kPickerGap), side, side});
        if (resized) {
            static_cast<Button&>(*view).setImage(
                picture->scaledAndCroppedTo({side, side}, Screen::mainScreen().scale()));
        }
    }
    // Rows round up: 7 thumbnails in 4 columns take 2 rows.
    const int rows = (static_cast<int>(m_thumbs.size()) + columns - 1) / columns;
    grid->setContentSize({w, kPickerGap + rows * (side + kPickerGap)});
}

void ImagePickerController::pickFile(const std::string& path) {
    // Read again at the tap: the album may have changed since the grid was made.
    if (auto picture = Image::fromFile(path))
        (void)userDidPickImage(picture); // a source gone unavailable picks nothing
}

void ImagePickerController::viewWillAppear(bool animated) {
    layoutGrid();
    // The controller's entry is removed before it is pushed again, so it is listed once; expired
    // entries are swept at the same time.
    auto& showing = state().showing;
    showing.erase(std::remove_if(showing.begin(), showing.end(),
                                 [this](const auto& w) { return w.expired() || w.lock().get() == this; }),
                  showing.end());
    showing.push_back(sharedSelf<ImagePickerController>());
}

void ImagePickerController::viewDidDisappear(bool animated) {
    auto& showing = state().showing;
    showing.erase(std::remove_if(showing.begin(), showing.end(),
                                 [this](const auto& w) { return w.expired() || w.lock().get() == this; }),
                  showing.end());
}

bool ImagePickerController::userDidPickImage(ImagePtr image, ImagePtr editedImage) {
    // A null image, or a source marked unavailable, returns false and calls no delegate.
    if (!image || !isSourceTypeAvailable(m_sourceType)) return false;
    auto self = sharedSelf<ImagePickerController>();
    ImagePickerInfo info;
    info.originalImage = image;
    if (m_allowsEditing) {
        // With editing on and no edited image given, a square of the shorter side is made at the
        // picture's own scale, so a 400 by 300 picture gives 300 by 300. A side of zero keeps the
        // picture itself.
        if (!editedImage) {
            const Size s = image->size();
            const double side = std::min(s.width, s.height);
            editedImage = side > 0 ? image->scaledAndCroppedTo({side, side}, image->scale()) : image;
        }
        info.editedImage = editedImage;
    }
    // Returns true even when the delegate is gone.
    if (auto d = m_delegate.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    return true;
}

void ImagePickerController::userDidCancel() {
    auto self = sharedSelf<ImagePickerController>();
    if (auto d = m_delegate.lock()) d->imagePickerControllerDidCancel(*this);
}

} // namespace pf
