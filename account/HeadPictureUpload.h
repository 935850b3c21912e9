#pragma once
// A chosen head picture on its way to the avatar bucket: written as a JPEG file under a new
// id, then put into object storage. The owner hears whether the upload went through.
#include "platform/Forward.h"
#include "platform/services/ObjectStoragePut.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {
class ObjectStorageClient;
} // namespace pf

class HeadPictureUpload : public pf::ObjectStorageDelegate, public std::enable_shared_from_this<HeadPictureUpload> {
    struct Token {
        explicit Token() = default;
    };

public:
    explicit HeadPictureUpload(Token) {}
    // ended(true) once the picture is stored, ended(false) when the upload failed.
    static std::shared_ptr<HeadPictureUpload> create(std::function<void(bool)> ended);

    // The picture's file under a new id; false, logged, when it could not be written.
    [[nodiscard]] bool write(const pf::Image& picture);
    // Puts the file last written.
    void send();
    // The id of the picture last written ("" before the first).
    const std::string& imgGuid() const { return m_imgGuid; }

    void objectStorageDidFinish(pf::ObjectStoragePut& put, const pf::ObjectStorageResult& result) override;
    void objectStorageDidFail(pf::ObjectStoragePut& put, const pf::ObjectStorageError& error) override;

private:
    std::function<void(bool)> m_ended;
    std::shared_ptr<pf::ObjectStorageClient> m_storage;
    std::string m_imgGuid, m_path;
};
