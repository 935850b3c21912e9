/*
 * Builds uploads for the object-storage client and keeps them alive until they end. putObject
 * records the call with its arguments, creates an ObjectStoragePut with the client's credentials
 * and current delegate, and stores it in m_puts. The put's ended callback then removes it from
 * that list, so the client holds each upload only from its creation to its outcome.
 */
#include "platform/services/ObjectStorageClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace pf {

std::shared_ptr<ObjectStorageClient> ObjectStorageClient::create(std::string endpoint, std::string accessKeyId,
                                                                 std::string accessKeySecret) {
    return std::make_shared<ObjectStorageClient>(
        Token{}, ObjectStorageCredentials{std::move(endpoint), std::move(accessKeyId), std::move(accessKeySecret)});
}

ObjectStorageClient::ObjectStorageClient(Token, ObjectStorageCredentials credentials)
    : m_credentials(std::move(credentials)) {}

std::shared_ptr<ObjectStoragePut> ObjectStorageClient::putObject(const std::string& bucket, const std::string& key,
                                                                 const std::string& filePath,
                                                                 const ObjectMetadata& metadata) {
    Value userMetadata = Value::object();
    // Turns the pairs into a JSON object only for the recorded call; a repeated name keeps its
    // last value there, while the put still gets every pair.
    for (const auto& [name, value] : metadata.userMetadata) userMetadata[name] = value;
    m_calls.push_back({"putObject",
                       {{"bucket", bucket},
                        {"key", key},
                        {"filePath", filePath},
                        {"contentType", metadata.contentType},
                        {"userMetadata", userMetadata}}});
    auto put = ObjectStoragePut::create(
        m_credentials, {bucket, key, filePath, metadata}, m_delegate,
        [self = weak_from_this()](ObjectStoragePut& ended) {
            auto client = self.lock();
            if (!client) return;
            auto& puts = client->m_puts;
            puts.erase(std::remove_if(puts.begin(), puts.end(), [&](const auto& p) { return p.get() == &ended; }),
                       puts.end());
        });
    m_puts.push_back(put);
    return put;
}

} // namespace pf
