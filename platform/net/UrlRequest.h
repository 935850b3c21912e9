#pragma once
// What one HTTP transfer asks for, and how it can fail.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pf {

// Header fields in the order they are sent (or were received). Values travel exactly as
// given, a leading blank included.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The first value of a header, names compared without regard to case; "" when absent.
std::string headerValue(const HttpHeaders& headers, const std::string& name);

// The most bytes of body, counted after decoding, that a reply may bring: a longer one fails
// with kReplyTooLarge. Data replies and pictures.
inline constexpr size_t kDefaultMaxReplyBytes = size_t(16) << 20;
inline constexpr size_t kMaxPictureBytes = size_t(64) << 20;

struct UrlRequest {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;
    std::string body;                            // sent for methods other than GET and HEAD
    double timeout = 60;                         // seconds without any news from the server
    size_t maxBodyBytes = kDefaultMaxReplyBytes; // decoded body bytes; a longer reply fails
};

// The code of a request made while the network is off (the transfer library's "couldn't
// connect").
inline constexpr int kNotConnected = 7;
// The code of a reply whose body grew past the request's maxBodyBytes (the transfer
// library's "file size exceeded").
inline constexpr int kReplyTooLarge = 63;

struct HttpError {
    int code = 0; // the transfer library's code (CURLcode) or kCancelled
    std::string message;
    bool timedOut = false;
};

} // namespace pf
