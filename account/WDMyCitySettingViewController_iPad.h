#pragma once
// The tablet city page: the phone page's behaviour, opened from the tablet user page or the
// tablet profile form, with a back button, a "保存中..." box and toasts for its messages.
#include "account/CityOpener.h"
#include "account/WDMyCitySettingViewController.h"

#include <memory>
#include <string>

class QBLoadingView;

class WDMyCitySettingViewController_iPad : public WDMyCitySettingViewController {
public:
    explicit WDMyCitySettingViewController_iPad(Token token) : WDMyCitySettingViewController(token) {}
    static std::shared_ptr<WDMyCitySettingViewController_iPad> initWithNibName(const std::string& nibName);

    // The user page, or the profile form when the page opens for a new user.
    const std::shared_ptr<CityOpener>& uvc() const { return m_uvc; }
    void setUvc(std::shared_ptr<CityOpener> uvc) { m_uvc = std::move(uvc); }
    const std::shared_ptr<CityOpener>& svc() const { return m_tabletSvc; }
    void setSvc(std::shared_ptr<CityOpener> svc) { m_tabletSvc = std::move(svc); }
    bool isFromRegist() const { return m_isFromRegist; }
    void setIsFromRegist(bool on) { m_isFromRegist = on; }

    void backButtonClick();
    void showLoadingView();
    void hideLoadingView();
    void pop() { returnToOpener(); }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

protected:
    void buildBars() override;
    bool opensForForm() const override { return m_isFromRegist; }
    void writeFormCity(const std::string& city) override;
    void showCityOnOpener(const std::string& city) override;
    bool storesLostCity() const override { return true; }
    void showNetworkFailure(const std::string& text) override;
    void saveStarted() override { showLoadingView(); }
    void saveEnded() override { hideLoadingView(); }
    void saveAnswered(bool accepted) override;
    const char* pageBeginKey() const override { return "lumo_ipad_user_set_location_in"; }
    const char* pageEndKey() const override { return "lumo_ipad_user_set_location_out"; }

private:
    std::shared_ptr<CityOpener> m_uvc;
    std::shared_ptr<CityOpener> m_tabletSvc;
    bool m_isFromRegist = false;
    std::shared_ptr<QBLoadingView> m_loadingView;
};
