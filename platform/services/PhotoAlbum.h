#pragma once
// The photo album: pictures saved by the application land as PNG files in a private album
// folder of the app home (<home>/Library/PhotoAlbum, 0700; files 0600, written atomically),
// each numbered after the newest one there and never written over another picture.
// The completion runs on the next turn of the loop with no error, or with the reason the
// picture was not saved (no picture, access denied, the file could not be written).
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

struct PhotoAlbumError {
    enum class Code { NoPicture, AccessDenied, WriteFailed };
    Code code = Code::WriteFailed;
    std::string message;
};

class PhotoAlbum {
    struct Token {
        explicit Token() = default;
    };

public:
    using Completion = std::function<void(const std::optional<PhotoAlbumError>& error)>;

    static std::shared_ptr<PhotoAlbum> create();
    // The current environment's album.
    static PhotoAlbum& shared();
    PhotoAlbum(Token, std::string directory);

    // The platform's "write image to saved photos album" with its completion.
    void saveImage(const ImagePtr& image, Completion completion);
    // The user's answer to the album permission (granted by default).
    void setAccessGranted(bool granted) { m_granted = granted; }
    const std::string& directory() const { return m_directory; }
    // Paths of the saved pictures, oldest first.
    std::vector<std::string> savedFiles() const;

private:
    [[nodiscard]] std::optional<PhotoAlbumError> write(const ImagePtr& image);

    std::string m_directory;
    bool m_granted = true;
};

} // namespace pf
