#pragma once
// What the phone and tablet settings pages share: the cache size label and its clearing, the
// two notification switches written through to the store, the entry rows, and the black list
// that asks a logged-out user to log in first.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QBSettingPage : public pf::ViewController {
public:
    static constexpr const char* kEmptySize = "0 B";
    static constexpr const char* kClearedText = "清除成功:)";
    static constexpr double kRowHeight = 44;

    explicit QBSettingPage(Token token) : pf::ViewController(token) {}

    const std::shared_ptr<pf::Label>& cacheSizeLabel() const { return m_cacheSizeLabel; }
    const std::shared_ptr<pf::Switch>& soundSwitch() const { return m_soundSwitch; }
    const std::shared_ptr<pf::Switch>& pushSwitch() const { return m_pushSwitch; }

    void clearCacheButtonClick();

protected:
    struct Entry {
        const char* name;
        const char* title;
        std::function<void(QBSettingPage&)> action;
    };

    // Rows from `top` in `body`, `width` wide: the cache row, the two switches, then the entries.
    // Answers the bottom of the last row.
    double addRows(pf::View& body, double width, double top, const std::vector<Entry>& entries);
    void fillCacheSize();
    void fillSwitches();
    void storeSound();
    void storePush();
    void push(const std::shared_ptr<pf::ViewController>& page);
    // Logged in: the black list; otherwise the idiom's login prompt.
    void openBlackList();
    void toast(const std::string& text);

    std::shared_ptr<pf::Label> m_cacheSizeLabel;
    std::shared_ptr<pf::Switch> m_soundSwitch;
    std::shared_ptr<pf::Switch> m_pushSwitch;
};
