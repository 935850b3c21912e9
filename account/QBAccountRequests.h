#pragma once
// The account pages' requests to the user server and the content server: one builder per
// request form, each giving its base address and its parameters in the order the server
// reads them. Values travel only escaped one by one, so whatever a user types arrives as
// typed and adds no key. Also the profile-to-login-record step that every login ends with.
#include "data/QBServer.h"
#include "data/WDHttpTool.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <string>

class QBServiceManager;

// One request: where it goes and what it carries, in order.
struct QBAccountRequest {
    std::string base;
    QBParams params;

    // The whole address, each value escaped as a URL component.
    std::string url() const { return QBServer::url(base, params); }
    // The parameter's value; "" when the request has no such key.
    std::string value(const std::string& key) const;
    bool has(const std::string& key) const;
};

// The outside account a login came through, as the user server numbers it.
enum class QBOutsideAccountType { Weibo = 1, QQ = 2, WeChat = 3 };

// The profile that creates an account. address is the city as the form shows it.
struct QBAccountProfile {
    std::string singername;
    std::string sex; // "male" or "female"
    std::string singerimgguid;
    std::string address;
};

class QBAccountRequests {
public:
    // The city text a page shows when none was found; it is sent as an empty address.
    static constexpr const char* kNoCity = "未获取";
    // Appended to a head picture's address in the login record.
    static constexpr const char* kHeadPictureWidth = "&width=150";
    static constexpr const char* kOperatingSystem = "iOS";
    static constexpr const char* kLoginDevice = "IOS";
    static constexpr const char* kVersionType = "2";
    static constexpr const char* kPictureFormat = ".jpg";

    // Kinds of verification code.
    static constexpr int kCodeForRegistration = 1;
    static constexpr int kCodeForNewNumber = 2;
    static constexpr int kCodeForRecovery = 3;

    // User server. Each request but the two verification-code ones ends with the client id.
    static QBAccountRequest phoneLogin(const std::string& phone, const std::string& password);
    static QBAccountRequest loginCheck(const std::string& pkey, int64_t sid);
    static QBAccountRequest isHaveSinger(QBOutsideAccountType type, const std::string& token,
                                         const std::string& accountID);
    static QBAccountRequest getSingerModels(int64_t sid, const std::string& pkey);
    static QBAccountRequest isHaveSingerName(const std::string& singername);
    static QBAccountRequest setSingerUser(const QBAccountProfile& profile, const std::string& phone,
                                          const std::string& password, const std::string& code);
    static QBAccountRequest setSinger(QBOutsideAccountType type, const std::string& token, const std::string& accountID,
                                      const QBAccountProfile& profile);
    // Registration or recovery (kCodeForRegistration, kCodeForRecovery).
    static QBAccountRequest getVerifyCode2(const std::string& phone, int type);
    // A new bound number: the phone page's form, and the tablet page's with the client id.
    static QBAccountRequest getVerifyCode2ForNewNumber(const std::string& phone, int64_t sid);
    static QBAccountRequest getVerifyCodeForNewNumber(const std::string& phone, int64_t sid);
    // The code, and the number it was sent to so that the server can tie the two.
    static QBAccountRequest phoneCodeVerify(const std::string& code, const std::string& phone);
    // The accepted code goes along as proof.
    static QBAccountRequest forgetpassword(const std::string& phone, const std::string& password,
                                           const std::string& code);
    // Profile updates carry the login key as proof.
    static QBAccountRequest updateSingerName(int64_t sid, const std::string& pkey, const std::string& singername);
    static QBAccountRequest updateSingerCity(int64_t sid, const std::string& pkey, const std::string& shownCity);
    static QBAccountRequest updateSingerHeadPicture(int64_t sid, const std::string& pkey, const std::string& guid);
    static QBAccountRequest updatePassword(const std::string& pkey, int64_t sid, const std::string& oldpassword,
                                           const std::string& newpassword);
    static QBAccountRequest updateBoundNumber(const std::string& pkey, int64_t sid, const std::string& phone,
                                              const std::string& code);
    static QBAccountRequest getprovincecity(double latitude, double longitude);
    // The head picture's address without a width (the picture view appends its own).
    static std::string headPictureURL(const std::string& guid);

    // Content server, for the user of the stored login record.
    static QBAccountRequest loginOut();
    // The push channel: user_id and channel_id are both empty unless both are known.
    static QBAccountRequest userDeviceVerify();
    // The tablet registration form's variant: sid instead of loginuserid, no logindevice,
    // to the device-verification host.
    static QBAccountRequest userDeviceVerifyForTabletForm();
    // The unread totals of the stored login record's user.
    static QBAccountRequest unreadCounts();
    // Another user's public profile; "0" and an empty key when logged out.
    static QBAccountRequest getOhterSingUserModel(int64_t userID);

    // The outside account's token and id joined as the user server wants them.
    static std::string wbqqid(const std::string& token, const std::string& accountID);
    // The city as sent: the no-city text becomes empty.
    static std::string addressToSend(const std::string& shownCity);
    // The user id of a reply or record, as a number ("12" and 12 are both 12; 0 when absent).
    static int64_t sidOf(const pf::Value& v);
    // The reply's result as text; "" for a reply that is not JSON or has none.
    static std::string resultOf(const pf::Value& reply);
    // A member as text: a text as itself, a number as written, "" for anything else.
    static std::string textOf(const pf::Value& v, const char* key);
    // The stored login record, an object even when nothing is stored.
    static pf::Value storedRecord();

    // The login record updated from the profile object "models": sid only when present,
    // the city as the no-city text when empty. Anything but an object changes nothing.
    static pf::Value recordWithModels(pf::Value record, const pf::Value& models);
    // The same on the stored record, stored back whole.
    static void storeModels(const pf::Value& models);

    // Sending: user-server requests through the page's manager; content-server ones through
    // the block tool (GET, or the form POST of the device registration).
    static void send(QBServiceManager& manager, const QBAccountRequest& request);
    static void get(const QBAccountRequest& request, WDHttpTool::SuccessBlock success, WDHttpTool::FailedBlock failed);
    static void post(const QBAccountRequest& request, WDHttpTool::SuccessBlock success, WDHttpTool::FailedBlock failed);
};
