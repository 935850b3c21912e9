/*
 * Sends one file to object storage as a signed HTTP PUT and reports a single outcome. start reads
 * the whole file, builds the URL and the Content-Type, Date, x-oss-meta- and Authorization
 * headers, and hands itself as delegate to an asynchronous HttpRequest. requestFinished,
 * requestFailed or a posted unreadable-file failure all route into end, which m_done guards so the
 * delegate and the ended callback run at most once. Objects must come from create, since start and
 * end use shared_from_this.
 */
#include "platform/services/ObjectStoragePut.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace pf {

namespace {

constexpr const char* kDefaultObjectType = "application/octet-stream";
// Uploads of a picture take longer than a data request.
constexpr double kUploadTimeout = 60;

// Each part of a key escaped, the "/" between them kept.
std::string escapedObjectKey(const std::string& key) {
    // Walks the key slash by slash: "a b/c" becomes escapeComponent("a b") + "/" +
    // escapeComponent("c"). On the last part find returns npos and substr clamps to the end of the
    // key; a trailing slash yields an empty last part.
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t slash = key.find('/', start);
        out += escapeComponent(std::string_view(key).substr(start, slash - start));
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

} // namespace

std::shared_ptr<ObjectStoragePut> ObjectStoragePut::create(ObjectStorageCredentials credentials, Target target,
                                                           std::weak_ptr<ObjectStorageDelegate> delegate,
                                                           std::function<void(ObjectStoragePut&)> ended) {
    return std::make_shared<ObjectStoragePut>(Token{}, std::move(credentials), std::move(target), std::move(delegate),
                                              std::move(ended));
}

ObjectStoragePut::ObjectStoragePut(Token, ObjectStorageCredentials credentials, Target target,
                                   std::weak_ptr<ObjectStorageDelegate> delegate,
                                   std::function<void(ObjectStoragePut&)> ended)
    : m_credentials(std::move(credentials)), m_target(std::move(target)), m_delegate(std::move(delegate)),
      m_ended(std::move(ended)) {}

ObjectStoragePut::~ObjectStoragePut() {
    // Only a request that was sent and has not reached end is cancelled; an upload never started
    // has no request.
    if (m_http && !m_done) m_http->cancel();
}

std::string ObjectStoragePut::url() const {
    std::string endpoint = m_credentials.endpoint;
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
    return endpoint + "/" + escapeComponent(m_target.bucket) + "/" + escapedObjectKey(m_target.key);
}

std::string ObjectStoragePut::httpDate(double seconds) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Fractions are floored, so 1.9 and 1.0 give the same second; gmtime_r converts in UTC,
    // matching the GMT suffix.
    const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7], tm.tm_mday,
                  kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string ObjectStoragePut::signature(const std::string& accessKeySecret, const std::string& verb,
                                        const std::string& contentMD5, const std::string& contentType,
                                        const std::string& date,
                                        const std::vector<std::pair<std::string, std::string>>& ossHeaders,
                                        const std::string& resource) {
    std::vector<std::pair<std::string, std::string>> headers;
    // Names are lower-cased and values trimmed before sorting, so {"X-OSS-Meta-B", " 2 "} and
    // {"x-oss-meta-a", "1"} sign as "x-oss-meta-a:1\nx-oss-meta-b:2\n"; equal names fall back to
    // ordering by value.
    for (const auto& [name, value] : ossHeaders) headers.emplace_back(asciiLower(name), trimWhitespace(value));
    std::sort(headers.begin(), headers.end());
    std::string toSign = verb + "\n" + contentMD5 + "\n" + contentType + "\n" + date + "\n";
    for (const auto& [name, value] : headers) toSign += name + ":" + value + "\n";
    toSign += resource;
    return base64Encode(hmacSHA1(accessKeySecret, toSign));
}

void ObjectStoragePut::start() {
    // The flag is set before any work, so a start whose file read fails cannot be retried on the
    // same object.
    if (m_started) return;
    m_started = true;
    std::optional<std::string> bytes = Files::readFile(m_target.filePath);
    if (!bytes) {
        // The failure is posted rather than reported here, so the delegate hears it on a later
        // turn like any other outcome; the captured shared pointer keeps the upload alive until
        // then.
        Environment::current().runLoop().post([self = shared_from_this()] {
            self->end(nullptr, {ObjectStorageError::FileUnreadable, 0, "the file to upload could not be read"});
        });
        return;
    }
    const std::string contentType =
        m_target.metadata.contentType.empty() ? kDefaultObjectType : m_target.metadata.contentType;
    const std::string date = httpDate(Environment::current().now());
    std::vector<std::pair<std::string, std::string>> ossHeaders;
    for (const auto& [name, value] : m_target.metadata.userMetadata)
        ossHeaders.emplace_back("x-oss-meta-" + name, value);
    // The signed resource is built from the bucket and key as given, not from url().
    const std::string resource = "/" + m_target.bucket + "/" + m_target.key;

    m_http = HttpRequest::requestWithURL(url());
    m_http->setRequestMethod("PUT");
    m_http->setPostBody(std::move(*bytes));
    m_http->setTimeOutSeconds(kUploadTimeout);
    m_http->addRequestHeader("Content-Type", contentType);
    m_http->addRequestHeader("Date", date);
    for (const auto& [name, value] : ossHeaders) m_http->addRequestHeader(name, value);
    // Content-MD5 is signed as an empty line, and the same date string and ossHeaders vector feed
    // both the headers sent and the signature.
    m_http->addRequestHeader("Authorization", "OSS " + m_credentials.accessKeyId + ":" +
                                                  signature(m_credentials.accessKeySecret, "PUT", "", contentType, date,
                                                            ossHeaders, resource));
    // Held weakly by the request, so ownership stays with whoever holds the shared pointer, such
    // as the client's list.
    m_http->setDelegate(weak_from_this());
    m_http->startAsynchronous();
}

void ObjectStoragePut::requestFinished(HttpRequest& request) {
    const int status = request.responseStatusCode();
    // Any 2xx counts as success and carries the ETag header; other statuses become ServerRefused
    // with the status kept.
    if (status >= 200 && status < 300) {
        const ObjectStorageResult result{status, headerValue(request.responseHeaders(), "ETag")};
        end(&result, {});
    } else {
        end(nullptr, {ObjectStorageError::ServerRefused, status,
                      "the storage service refused the upload (status " + std::to_string(status) + ")"});
    }
}

void ObjectStoragePut::requestFailed(HttpRequest& request) {
    ObjectStorageError error{0, 0, "the upload failed"};
    if (request.error()) error = {request.error()->code, 0, request.error()->message};
    end(nullptr, error);
}

void ObjectStoragePut::end(const ObjectStorageResult* result, const ObjectStorageError& error) {
    if (m_done) return;
    m_done = true;
    // The ended callback may drop the last owner, so this local reference keeps the object alive
    // until end returns.
    auto self = shared_from_this(); // the client lets go of it once ended
    if (!result)
        devLog("object storage: upload to " + m_target.bucket + "/" + m_target.key + " failed: " + error.message);
    if (auto d = m_delegate.lock()) {
        if (result) {
            d->objectStorageDidFinish(*this, *result);
        } else {
            d->objectStorageDidFail(*this, error);
        }
    }
    // Moving the callback out empties m_ended and keeps the callable alive while it runs, even if
    // it destroys the upload's other owners.
    if (auto ended = std::move(m_ended)) ended(*this);
}

} // namespace pf
