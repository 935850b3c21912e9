#pragma once
// The phone settings page, pushed by the "me" page: picture cache, notification switches, and
// the entries to feedback, recommended apps, about (two buttons) and the black list.
#include "account/QBSettingPage.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QBNavgationbar.h"

#include <memory>

class QBSettingViewController : public QBSettingPage {
public:
    explicit QBSettingViewController(Token token) : QBSettingPage(token) {}
    static std::shared_ptr<QBSettingViewController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void soundSwitch() { storeSound(); }
    void pushSwitch() { storePush(); }
    void helpAndFeedBackButtonClick();
    void recommendAppsButtonClick();
    void aboutButtonClick();
    void guanyuBtn() { aboutButtonClick(); }
    void BlackListBtn() { openBlackList(); }
    void calculateCacheSize() { fillCacheSize(); }
    // Lets the tab frame fill the badges again.
    void UnHide();

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::ScrollView>& settingScrollView() const { return m_settingScrollView; }

private:
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ScrollView> m_settingScrollView;
};
