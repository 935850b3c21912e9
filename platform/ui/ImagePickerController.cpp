#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <set>

namespace pf {

namespace {

struct PickerState {
    static std::shared_ptr<PickerState> create() { return std::make_shared<PickerState>(); }
    std::set<ImagePickerSourceType> unavailable;
    std::vector<std::weak_ptr<ImagePickerController>> showing;
};

PickerState& state() { return *Environment::current().service<PickerState>(); }

} // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return !state().unavailable.contains(type);
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool available) {
    if (available) state().unavailable.erase(type);
    else state().unavailable.insert(type);
}

std::vector<std::shared_ptr<ImagePickerController>> ImagePickerController::showingPickers() {
    std::vector<std::shared_ptr<ImagePickerController>> out;
    for (const auto& w : state().showing) {
        if (auto p = w.lock()) out.push_back(p);
    }
    return out;
}

void ImagePickerController::loadView() {
    auto view = View::create(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color::black());
    setView(view);
}

void ImagePickerController::viewWillAppear(bool animated) {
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
    if (!image || !isSourceTypeAvailable(m_sourceType)) return false;
    auto self = sharedSelf<ImagePickerController>();
    ImagePickerInfo info;
    info.originalImage = image;
    if (m_allowsEditing) {
        if (!editedImage) {
            const Size s = image->size();
            const double side = std::min(s.width, s.height);
            editedImage = side > 0 ? image->scaledAndCroppedTo({side, side}, image->scale()) : image;
        }
        info.editedImage = editedImage;
    }
    if (auto d = m_delegate.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    return true;
}

void ImagePickerController::userDidCancel() {
    auto self = sharedSelf<ImagePickerController>();
    if (auto d = m_delegate.lock()) d->imagePickerControllerDidCancel(*this);
}

} // namespace pf
