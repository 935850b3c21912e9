#pragma once
// The process-wide outside-account manager for QQ and WeChat. Start-up asks for it once so
// that it exists before a returning URL arrives. It shares links to QQ; the authorisations
// come later.
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace pf {
class QQClient;
}

class WDShareManager final {
    struct Token {
        explicit Token() = default;
    };

public:
    // The process-wide instance, kept in the environment.
    static std::shared_ptr<WDShareManager> sharedWDShareManager();
    static std::shared_ptr<WDShareManager> create();
    explicit WDShareManager(Token) {}

    // The schemes the QQ and WeChat applications return by: "tencent" followed by the QQ
    // application id, and the WeChat application id ("wx" and sixteen hex digits), lower
    // case; empty while the configuration has no id.
    static std::string qqScheme();
    static std::string weixinScheme();
    // Whether the URL came back by one of those two schemes, as a whole.
    static bool isOwnURL(const std::string& url);

    // Answers whether the URL is one of this manager's.
    bool handleOpenURL(const std::string& url);

    // Share types: the last share's target decides who takes a returning URL.
    static constexpr int kShareTypeNone = 0;
    static constexpr int kShareTypeQQ = 1;
    static constexpr int kShareTypeWeiXin = 2;
    int shareType() const { return m_shareType; }

    // A link message to a QQ friend (shareType 0) or to QQ zone (any other value), the
    // picture as its PNG preview (JPEG when PNG gives nothing; none without a picture).
    void tencentQQShareUrl(const std::string& url, const pf::ImagePtr& thumbImage, const std::string& title,
                           const std::string& desc, int shareType);

    // The QQ client library's object, made on first use with the configured id.
    const std::shared_ptr<pf::QQClient>& tencentOAuth();

private:
    int m_shareType = kShareTypeNone;
    std::shared_ptr<pf::QQClient> m_tencentOAuth;
};
