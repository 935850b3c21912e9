#pragma once
// The process-wide outside-account manager for QQ and WeChat. Start-up asks for it once so
// that it exists before a returning URL arrives; the authorisations and shares come later.
#include <memory>
#include <string>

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
};
