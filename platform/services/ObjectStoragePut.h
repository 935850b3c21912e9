#pragma once
// One upload of the object-storage client: a local file put into a bucket under a key. It is
// only prepared until start(); then its bytes go by HTTP PUT to "{endpoint}/{bucket}/{key}"
// with a Date header and the signed Authorization header
// "OSS {key id}:{base64 HMAC-SHA1 of the secret over the string to sign}". Exactly one of
// finish (a 2xx reply) or failure (any other reply, a failed transfer, an unreadable file)
// reaches the delegate, on a later turn of the loop.
#include "platform/net/HttpRequestDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class HttpRequest;
class ObjectStoragePut;

struct ObjectMetadata {
    std::string contentType;                                       // empty: "application/octet-stream"
    std::vector<std::pair<std::string, std::string>> userMetadata; // sent as "x-oss-meta-<name>"
};

struct ObjectStorageResult {
    int statusCode = 0;
    std::string eTag;
};

struct ObjectStorageError {
    static constexpr int FileUnreadable = -1;
    static constexpr int ServerRefused = -2;
    int code = 0;       // the transfer library's code, or one of these
    int statusCode = 0; // the reply's status, when there was one
    std::string message;
};

class ObjectStorageDelegate {
public:
    virtual ~ObjectStorageDelegate() = default;
    virtual void objectStorageDidFinish(ObjectStoragePut& put, const ObjectStorageResult& result) {}
    virtual void objectStorageDidFail(ObjectStoragePut& put, const ObjectStorageError& error) {}
};

// What the upload is signed with.
struct ObjectStorageCredentials {
    std::string endpoint;
    std::string accessKeyId;
    std::string accessKeySecret;
};

class ObjectStoragePut : public HttpRequestDelegate, public std::enable_shared_from_this<ObjectStoragePut> {
    struct Token {
        explicit Token() = default;
    };

public:
    struct Target {
        std::string bucket;
        std::string key;
        std::string filePath;
        ObjectMetadata metadata;
    };

    // ended runs once after the delegate heard the outcome.
    static std::shared_ptr<ObjectStoragePut> create(ObjectStorageCredentials credentials, Target target,
                                                    std::weak_ptr<ObjectStorageDelegate> delegate,
                                                    std::function<void(ObjectStoragePut&)> ended = {});
    ObjectStoragePut(Token, ObjectStorageCredentials credentials, Target target,
                     std::weak_ptr<ObjectStorageDelegate> delegate, std::function<void(ObjectStoragePut&)> ended);
    ~ObjectStoragePut() override;

    const std::string& bucket() const { return m_target.bucket; }
    const std::string& key() const { return m_target.key; }
    const std::string& filePath() const { return m_target.filePath; }
    // "{endpoint}/{bucket}/{key}", the key escaped part by part.
    std::string url() const;
    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_done; }

    // Reads the file and sends it; a second start does nothing.
    void start();

    // The service's signature: base64 of HMAC-SHA1 with the secret over
    // "VERB\nContent-MD5\nContent-Type\nDate\n" + the "x-oss-" headers (lower-case names,
    // sorted, "name:value\n" each) + "/bucket/key".
    static std::string signature(const std::string& accessKeySecret, const std::string& verb,
                                 const std::string& contentMD5, const std::string& contentType, const std::string& date,
                                 const std::vector<std::pair<std::string, std::string>>& ossHeaders,
                                 const std::string& resource);
    // An HTTP date ("Mon, 14 Dec 2026 10:00:00 GMT") of seconds since 1970.
    static std::string httpDate(double seconds);

    void requestFinished(HttpRequest& request) override;
    void requestFailed(HttpRequest& request) override;

private:
    void end(const ObjectStorageResult* result, const ObjectStorageError& error);

    ObjectStorageCredentials m_credentials;
    Target m_target;
    std::weak_ptr<ObjectStorageDelegate> m_delegate;
    std::shared_ptr<HttpRequest> m_http;
    std::function<void(ObjectStoragePut&)> m_ended;
    bool m_started = false;
    bool m_done = false;
};

} // namespace pf
