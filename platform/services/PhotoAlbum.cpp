/*
 * Saves pictures as numbered PNG files in one album folder and lists them. write checks
 * permission, the image, its PNG encoding and the folder in that order, then picks the next free
 * number after the highest found by savedFiles. saveImage runs write at once and posts only the
 * completion to the run loop.
 */
#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImagePickerController.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace pf {

namespace fs = std::filesystem;

namespace {

// The number of "IMG_0007.png"; 0 for another name.
size_t pictureNumber(const std::string& path) {
    const std::string name = fs::path(path).stem().string();
    size_t number = 0;
    // Reads at most eight digits after "IMG_": "IMG_0007" gives 7, while any non-digit in that
    // span, as in "IMG_00a7", gives 0.
    for (size_t i = 4; i < name.size() && i < 12; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        number = number * 10 + static_cast<size_t>(name[i] - '0');
    }
    return number;
}

} // namespace

std::shared_ptr<PhotoAlbum> PhotoAlbum::create() {
    return std::make_shared<PhotoAlbum>(Token{}, ImagePickerController::savedPhotosFolder());
}

PhotoAlbum& PhotoAlbum::shared() { return *Environment::current().service<PhotoAlbum>(); }

PhotoAlbum::PhotoAlbum(Token, std::string directory) : m_directory(std::move(directory)) {}

std::vector<std::string> PhotoAlbum::savedFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder list as empty instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(m_directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("IMG_", 0) == 0 && entry.path().extension() == ".png") out.push_back(entry.path().string());
    }
    // Sorted by path text, which matches number order while the numbers have the same width.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<PhotoAlbumError> PhotoAlbum::write(const ImagePtr& image) {
    if (!m_granted)
        return PhotoAlbumError{PhotoAlbumError::Code::AccessDenied, "the user denied access to the photo album"};
    if (!image || image->isEmpty()) return PhotoAlbumError{PhotoAlbumError::Code::NoPicture, "no picture to save"};
    const auto png = image->pngData();
    if (!png) return PhotoAlbumError{PhotoAlbumError::Code::NoPicture, "the picture could not be encoded"};
    if (!Files::createDirectories(m_directory)) {
        return PhotoAlbumError{PhotoAlbumError::Code::WriteFailed, "the album folder could not be made"};
    }
    // Numbered after the newest picture, never over one that is there.
    size_t number = 0;
    // With IMG_0003.png and IMG_0010.png present, number becomes 10 and the first name tried is
    // IMG_0011.png.
    for (const std::string& path : savedFiles()) number = std::max(number, pictureNumber(path));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04zu.png", ++number);
        const std::string path = Paths::join(m_directory, name);
        if (Files::exists(path)) continue;
        if (Files::writeNew(path, *png)) return std::nullopt;
        // A failed write that left no file is a real failure; if the file now exists, another
        // writer took the name, so the next number is tried, up to 100 in all.
        if (!Files::exists(path)) break;
    }
    return PhotoAlbumError{PhotoAlbumError::Code::WriteFailed, "the picture file could not be written"};
}

void PhotoAlbum::saveImage(const ImagePtr& image, Completion completion) {
    auto error = write(image);
    // error is copied into the task, so the completion sees the result of the synchronous write on
    // a later turn.
    Environment::current().runLoop().post([completion = std::move(completion), error] {
        if (completion) completion(error);
    });
}

} // namespace pf
