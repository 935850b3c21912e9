#pragma once
// The phone city page ("我的城市"): follows the device's position while open, asks the user
// server for the city of each new fix, shows it at once on the opener's label and saves it
// to the server and the login record, or only hands it to a profile form not yet submitted.
// Lookups and the save travel on request managers of their own, so a reply can never be
// taken for the other kind's. The tablet page differs only where its hooks say.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QBNavgationbar;
class QBServiceManager;
class QBServiceManagerDelegate;
class WDSetUserInfoViewController;

class WDMyCitySettingViewController : public pf::ViewController, public pf::LocationManagerDelegate {
public:
    static constexpr const char* kNoCity = "未获取";
    static constexpr double kDistanceFilter = 5;
    // Labels on the opener's page end this far before x 320, at most this wide.
    static constexpr double kFittedRightEdge = 320;
    static constexpr double kFittedGap = 40;
    static constexpr double kFittedMaxWidth = 180;

    explicit WDMyCitySettingViewController(Token token) : pf::ViewController(token) {}
    ~WDMyCitySettingViewController() override;
    static std::shared_ptr<WDMyCitySettingViewController> initWithNibName(const std::string& nibName);

    // Sets a city label's text and fits it: right end 40 points before x 320, 15 high, the
    // text's width in the system font of 15 up to 180.
    static void fitCityLabel(pf::Label& label, const std::string& text);

    const std::shared_ptr<WDSetUserInfoViewController>& svc() const { return m_svc; }
    void setSvc(std::shared_ptr<WDSetUserInfoViewController> svc) { m_svc = std::move(svc); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void saveButtonClick();
    const std::string& cityStr() const { return m_cityStr; }
    const std::shared_ptr<pf::Label>& userLocationShowLabel() const { return m_userLocationShowLabel; }
    const std::shared_ptr<pf::LocationManager>& locationManager() const { return m_locationManager; }

    // Replies: of the city lookup and of the save; a failure of either.
    void lookupDidFinish(const pf::Value& reply);
    void saveDidFinish(const pf::Value& reply);
    void requestDidFailed(bool lookup);

    void didUpdateToLocation(pf::LocationManager& manager, const pf::Location& newLocation,
                             const std::optional<pf::Location>& oldLocation) override;
    void didFailWithError(pf::LocationManager& manager, const pf::LocationError& error) override;

protected:
    // What differs between the phone and the tablet page.
    virtual void buildBars();
    virtual bool opensForForm() const;
    virtual void writeFormCity(const std::string& city);
    // The opener's label for a city found or lost; the logged-in labels are fitted.
    virtual void showCityOnOpener(const std::string& city);
    virtual bool storesLostCity() const;
    virtual void showNetworkFailure(const std::string& text);
    virtual void saveStarted() {}
    virtual void saveEnded() {}
    // The server's answer to a save (false also for a failed save).
    virtual void saveAnswered(bool accepted) { (void)accepted; }
    virtual const char* pageBeginKey() const { return "lumo_iphone_city_set_in"; }
    virtual const char* pageEndKey() const { return "lumo_iphone_city_set_out"; }
    virtual void returnToOpener();
    void showToast(const std::string& text);
    void wireSaveButton(const std::shared_ptr<pf::Button>& button);
    const std::shared_ptr<pf::Button>& saveButton() const { return m_saveButton; }

private:
    void storeCity(const std::string& city);

    std::shared_ptr<WDSetUserInfoViewController> m_svc;
    std::string m_cityStr = kNoCity;
    bool m_isGetCity = false;
    bool m_isUpdateCity = false;
    std::shared_ptr<pf::LocationManager> m_locationManager;
    std::shared_ptr<QBServiceManager> m_lookupManager;
    std::shared_ptr<QBServiceManager> m_saveManager;
    // The managers' delegates: each tells the page which kind of reply it carries.
    std::shared_ptr<QBServiceManagerDelegate> m_lookupRelay;
    std::shared_ptr<QBServiceManagerDelegate> m_saveRelay;
    std::shared_ptr<pf::Label> m_userLocationShowLabel;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::Button> m_saveButton;
};
