#pragma once
// The object-storage client stand-in: made with the service's endpoint, access key id and
// secret (the caller's, from the configuration; never logged). putObject only prepares an
// upload; its start sends it (ObjectStoragePut). The client keeps each upload it made until
// that upload has ended, so the caller need not hold it.
#include "platform/services/ObjectStoragePut.h"
#include "platform/services/ServiceCall.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class ObjectStorageClient : public std::enable_shared_from_this<ObjectStorageClient> {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ObjectStorageClient> create(std::string endpoint, std::string accessKeyId,
                                                       std::string accessKeySecret);
    ObjectStorageClient(Token, ObjectStorageCredentials credentials);

    const std::string& endpoint() const { return m_credentials.endpoint; }
    const std::string& accessKeyId() const { return m_credentials.accessKeyId; }
    std::weak_ptr<ObjectStorageDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ObjectStorageDelegate> delegate) { m_delegate = std::move(delegate); }

    // A prepared upload of the file, told to the client's delegate of now. Nothing is sent
    // before its start().
    std::shared_ptr<ObjectStoragePut> putObject(const std::string& bucket, const std::string& key,
                                                const std::string& filePath, const ObjectMetadata& metadata);
    // Uploads made and not yet ended, oldest first.
    const std::vector<std::shared_ptr<ObjectStoragePut>>& pendingPuts() const { return m_puts; }
    const std::vector<ServiceCall>& calls() const { return m_calls; }

private:
    ObjectStorageCredentials m_credentials;
    std::weak_ptr<ObjectStorageDelegate> m_delegate;
    std::vector<std::shared_ptr<ObjectStoragePut>> m_puts;
    std::vector<ServiceCall> m_calls;
};

} // namespace pf
