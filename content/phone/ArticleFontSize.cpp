/*
 * Reads, writes, steps and applies the article text size. The caller keeps the size itself and
 * passes it to each of these calls.
 */
#include "content/phone/ArticleFontSize.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/WebView.h"

#include <string>

// A null object under the key means nothing has been stored yet, so the caller's default comes
// back.
int ArticleFontSize::stored(int size) {
    auto& defaults = pf::UserDefaults::standard();
    if (defaults.objectForKey(kKey).is_null()) return size;
    return static_cast<int>(defaults.integerForKey(kKey));
}

void ArticleFontSize::store(int size) {
    auto& defaults = pf::UserDefaults::standard();
    defaults.setObject(kKey, size);
    if (!defaults.synchronize()) pf::devLog("User defaults could not be written: the font size kept in memory");
}

std::optional<int> ArticleFontSize::bigger(int size) {
    // For example, 25 gives 30, while 30 and above give nullopt.
    if (size >= 30) return std::nullopt;
    return size + 5;
}

std::optional<int> ArticleFontSize::smaller(int size) {
    // For example, 15 gives 10, while 10 and below give nullopt.
    if (size < 11) return std::nullopt;
    return size - 5;
}

void ArticleFontSize::apply(pf::WebView& webView, int size) {
    (void)webView.stringByEvaluatingJavaScriptFromString(
        "addCSSRule('*', 'color:#333333; font-size:" + std::to_string(size) + "px;');");
}
