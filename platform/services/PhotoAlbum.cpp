#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace fs = std::filesystem;

std::shared_ptr<PhotoAlbum> PhotoAlbum::make() {
    return std::make_shared<PhotoAlbum>(Environment::current().home() + "/Library/PhotoAlbum");
}

PhotoAlbum& PhotoAlbum::shared() { return *Environment::current().service<PhotoAlbum>(); }

PhotoAlbum::PhotoAlbum(std::string directory) : m_directory(std::move(directory)) {}

std::vector<std::string> PhotoAlbum::savedFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_directory, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("IMG_", 0) == 0 && entry.path().extension() == ".png") out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<PhotoAlbumError> PhotoAlbum::write(const ImagePtr& image) {
    if (!m_granted) return PhotoAlbumError{PhotoAlbumError::Code::AccessDenied, "the user denied access to the photo album"};
    if (!image || image->isEmpty()) return PhotoAlbumError{PhotoAlbumError::Code::NoPicture, "no picture to save"};
    const auto png = image->pngData();
    if (!png) return PhotoAlbumError{PhotoAlbumError::Code::NoPicture, "the picture could not be encoded"};
    std::error_code ec;
    fs::create_directories(m_directory, ec);
    if (ec || ::chmod(m_directory.c_str(), 0700) != 0) {
        return PhotoAlbumError{PhotoAlbumError::Code::WriteFailed, "the album folder could not be made"};
    }
    const size_t number = savedFiles().size() + 1;
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04zu.png", number);
    const std::string path = m_directory + "/" + name;
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return PhotoAlbumError{PhotoAlbumError::Code::WriteFailed, "the picture file could not be made"};
    size_t done = 0;
    bool ok = true;
    while (done < png->size()) {
        const ssize_t n = ::write(fd, png->data() + done, png->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return PhotoAlbumError{PhotoAlbumError::Code::WriteFailed, "the picture file could not be written"};
    }
    return std::nullopt;
}

void PhotoAlbum::saveImage(const ImagePtr& image, Completion completion) {
    auto error = write(image);
    Environment::current().runLoop().post([completion = std::move(completion), error] {
        if (completion) completion(error);
    });
}

} // namespace pf
