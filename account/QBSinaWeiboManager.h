#pragma once
// The process-wide microblog manager. Start-up asks for it once so that it exists before a
// returning URL arrives; login, sharing and the timelines come later.
#include <memory>
#include <string>
#include <vector>

class QBSinaWeiboManager final {
    struct Token {
        explicit Token() = default;
    };

public:
    // The process-wide instance, kept in the environment.
    static std::shared_ptr<QBSinaWeiboManager> shareSinaWeiboManager();
    static std::shared_ptr<QBSinaWeiboManager> create();
    explicit QBSinaWeiboManager(Token) {}

    // The schemes the microblog application returns by, lower case: "wb" followed by the
    // application key, and the single-sign-on form "sinaweibosso." followed by it, which the
    // microblog client takes. None while the configuration has no key.
    static std::vector<std::string> schemes();
    // Whether the URL came back by one of those schemes, as a whole.
    static bool isOwnURL(const std::string& url);

    // Answers whether the URL is one of this manager's.
    bool handleOpenURL(const std::string& url);
};
