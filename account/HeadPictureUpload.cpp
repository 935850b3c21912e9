#include "account/HeadPictureUpload.h"

#include "account/QBAccountRequests.h"
#include "data/QBUtil.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/ObjectStorageClient.h"

std::shared_ptr<HeadPictureUpload> HeadPictureUpload::create(std::function<void(bool)> ended) {
    auto upload = std::make_shared<HeadPictureUpload>(Token{});
    upload->m_ended = std::move(ended);
    upload->m_storage =
        pf::ObjectStorageClient::create(pf::Config::text("storage.endpoint"), pf::Config::text("storage.accessKeyId"),
                                        pf::Config::text("storage.accessKeySecret"));
    upload->m_storage->setDelegate(std::static_pointer_cast<pf::ObjectStorageDelegate>(upload));
    return upload;
}

bool HeadPictureUpload::write(const pf::Image& picture) {
    m_imgGuid = QBUtil::get_uuid();
    m_path = pf::Paths::join(pf::Paths::tmp(), m_imgGuid + QBAccountRequests::kPictureFormat);
    const auto jpeg = picture.jpegData(1.0);
    if (jpeg && pf::Files::writeAtomic(m_path, *jpeg)) return true;
    pf::devLog("head picture could not be written");
    return false;
}

void HeadPictureUpload::send() {
    m_storage
        ->putObject(pf::Config::text("storage.avatarBucket"), m_imgGuid + QBAccountRequests::kPictureFormat, m_path,
                    pf::ObjectMetadata{})
        ->start();
}

void HeadPictureUpload::objectStorageDidFinish(pf::ObjectStoragePut&, const pf::ObjectStorageResult&) {
    if (m_ended) m_ended(true);
}

void HeadPictureUpload::objectStorageDidFail(pf::ObjectStoragePut&, const pf::ObjectStorageError&) {
    if (m_ended) m_ended(false);
}
