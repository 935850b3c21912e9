/*
 * Builds user-server and content-server requests as a base URL plus an ordered list of key/value
 * parameters, and sends them through a QBServiceManager or the WDHttpTool get and post helpers.
 * User-server requests go through userRequest(), which appends the client id to every operation
 * except two. Content-server and tablet requests are built directly and carry no client id. Login
 * identity comes from WDUserManager's stored record, read through sidOf() and textOf().
 * recordWithModels() maps a server's profile models back into that record.
 */
#include "account/QBAccountRequests.h"

#include "data/QBServiceManager.h"
#include "data/WDDeviceTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Config.h"
#include "shell/WDBaiduPush.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

// The two user-server operations that carry no client id.
bool carriesNoClientId(std::string_view operation) {
    return operation == "getVerifyCode2" || operation == "PhoneCodeVerify";
}

QBAccountRequest userRequest(std::string_view operation, QBParams params) {
    // appid is appended last, after the caller's own parameters.
    if (!carriesNoClientId(operation)) params.emplace_back("appid", QBServer::clientId());
    return {QBServer::userURL(operation), std::move(params)};
}

std::string formatted(double value) {
    char buffer[64];
    // "%f" gives six decimals, so 31.2 becomes "31.200000".
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// Reads the sid from whatever getUserID() returns, either a record object's "sid" field or a bare
// integer.
int64_t recordSid() { return QBAccountRequests::sidOf(WDUserManager::getUserID()); }

std::string recordPkey() { return WDUserManager::getUserPkey().value_or(""); }

// The push binding's two ids, or two empty texts unless both are known.
std::pair<std::string, std::string> pushIds() {
    auto push = WDBaiduPush::sharedBaiduPush();
    if (!push->userid() || !push->channelid()) return {};
    return {*push->userid(), *push->channelid()};
}

void addDeviceValues(QBParams& params) {
    // Appended after the caller's own parameters, in this order, by both registration requests.
    params.emplace_back("appversion", pf::Bundle::infoValue("CFBundleVersion"));
    params.emplace_back("operatingsystem", QBAccountRequests::kOperatingSystem);
    params.emplace_back("devicename", WDDeviceTool::iPhonesModel());
    params.emplace_back("ipaddress", WDDeviceTool::ipAddress());
}

void addProfile(QBParams& params, const QBAccountProfile& profile) {
    params.emplace_back("singername", profile.singername);
    params.emplace_back("sex", profile.sex);
    params.emplace_back("singerimgguid", profile.singerimgguid);
    params.emplace_back("singerimgformat", QBAccountRequests::kPictureFormat);
    // A shown placeholder city is sent as empty text through addressToSend().
    params.emplace_back("address", QBAccountRequests::addressToSend(profile.address));
}

} // namespace

std::string QBAccountRequest::value(const std::string& key) const {
    // Returns the first match; a missing key and an empty value both give empty text, and has()
    // tells them apart.
    for (const QBParam& p : params)
        if (p.key == key) return p.value;
    return {};
}

bool QBAccountRequest::has(const std::string& key) const {
    for (const QBParam& p : params)
        if (p.key == key) return true;
    return false;
}

QBAccountRequest QBAccountRequests::phoneLogin(const std::string& phone, const std::string& password) {
    // Uses the same operation as loginCheck(); the parameters (phone and password, or pkey and
    // sid) decide the kind of login.
    return userRequest("userloginVerify", {{"phone", phone}, {"password", password}});
}

QBAccountRequest QBAccountRequests::loginCheck(const std::string& pkey, int64_t sid) {
    return userRequest("userloginVerify", {{"pkey", pkey}, {"sid", sid}});
}

QBAccountRequest QBAccountRequests::isHaveSinger(QBOutsideAccountType type, const std::string& token,
                                                 const std::string& accountID) {
    // The outside account's token and id travel together as one text, joined by wbqqid().
    return userRequest(
        "isHaveSinger",
        {{"wbqqid", wbqqid(token, accountID)}, {"type", static_cast<int>(type)}, {"versiontype", kVersionType}});
}

QBAccountRequest QBAccountRequests::getSingerModels(int64_t sid, const std::string& pkey) {
    return userRequest("getSingerModels", {{"sid", sid}, {"pkey", pkey}});
}

QBAccountRequest QBAccountRequests::isHaveSingerName(const std::string& singername) {
    return userRequest("isHaveSingerName", {{"singername", singername}});
}

QBAccountRequest QBAccountRequests::setSingerUser(const QBAccountProfile& profile, const std::string& phone,
                                                  const std::string& password, const std::string& code) {
    // Profile first, then phone, password and code, then the device values, with appid at the very
    // end.
    QBParams params;
    addProfile(params, profile);
    params.emplace_back("phone", phone);
    params.emplace_back("password", password);
    params.emplace_back("code", code);
    addDeviceValues(params);
    return userRequest("setSingerUser", std::move(params));
}

QBAccountRequest QBAccountRequests::setSinger(QBOutsideAccountType type, const std::string& token,
                                              const std::string& accountID, const QBAccountProfile& profile) {
    QBParams params{{"wbqqid", wbqqid(token, accountID)}, {"type", static_cast<int>(type)}};
    addProfile(params, profile);
    params.emplace_back("versiontype", kVersionType);
    addDeviceValues(params);
    return userRequest("setSinger", std::move(params));
}

QBAccountRequest QBAccountRequests::getVerifyCode2(const std::string& phone, int type) {
    return userRequest("getVerifyCode2", {{"phone", phone}, {"type", type}});
}

QBAccountRequest QBAccountRequests::getVerifyCode2ForNewNumber(const std::string& phone, int64_t sid) {
    // getVerifyCode2 with type kCodeForNewNumber and the user's sid is the code request for
    // binding another number.
    return userRequest("getVerifyCode2", {{"phone", phone}, {"type", kCodeForNewNumber}, {"sid", sid}});
}

QBAccountRequest QBAccountRequests::getVerifyCodeForNewNumber(const std::string& phone, int64_t sid) {
    // Same parameters as the previous request, but with the getVerifyCode operation, which is sent
    // with appid.
    return userRequest("getVerifyCode", {{"phone", phone}, {"type", kCodeForNewNumber}, {"sid", sid}});
}

QBAccountRequest QBAccountRequests::phoneCodeVerify(const std::string& code, const std::string& phone) {
    // Like getVerifyCode2, this is sent without appid.
    return userRequest("PhoneCodeVerify", {{"code", code}, {"phone", phone}});
}

QBAccountRequest QBAccountRequests::forgetpassword(const std::string& phone, const std::string& password,
                                                   const std::string& code) {
    return userRequest("forgetpassword", {{"phone", phone}, {"password", password}, {"code", code}});
}

QBAccountRequest QBAccountRequests::updateSingerName(int64_t sid, const std::string& pkey,
                                                     const std::string& singername) {
    return userRequest("updateSingerInfo", {{"sid", sid}, {"singername", singername}, {"pkey", pkey}});
}

QBAccountRequest QBAccountRequests::updateSingerCity(int64_t sid, const std::string& pkey,
                                                     const std::string& shownCity) {
    return userRequest("updateSingerInfo", {{"sid", sid}, {"address", addressToSend(shownCity)}, {"pkey", pkey}});
}

QBAccountRequest QBAccountRequests::updateSingerHeadPicture(int64_t sid, const std::string& pkey,
                                                            const std::string& guid) {
    return userRequest("updateSingerInfo",
                       {{"sid", sid}, {"singerimgguid", guid}, {"singerimgformat", kPictureFormat}, {"pkey", pkey}});
}

QBAccountRequest QBAccountRequests::updatePassword(const std::string& pkey, int64_t sid, const std::string& oldpassword,
                                                   const std::string& newpassword) {
    return userRequest("updateSingeruserInfo",
                       {{"pkey", pkey}, {"sid", sid}, {"oldpassword", oldpassword}, {"newpassword", newpassword}});
}

QBAccountRequest QBAccountRequests::updateBoundNumber(const std::string& pkey, int64_t sid, const std::string& phone,
                                                      const std::string& code) {
    return userRequest("updateSingeruserInfo", {{"pkey", pkey}, {"sid", sid}, {"phone", phone}, {"code", code}});
}

QBAccountRequest QBAccountRequests::getprovincecity(double latitude, double longitude) {
    // Latitude goes as axisY and longitude as axisX, each with six decimals.
    return userRequest("getprovincecity", {{"axisY", formatted(latitude)}, {"axisX", formatted(longitude)}});
}

std::string QBAccountRequests::headPictureURL(const std::string& guid) { return QBServer::imageURL(guid); }

QBAccountRequest QBAccountRequests::loginOut() {
    // Built on the content server directly, so no appid is added; identity comes from the stored
    // user id and pkey.
    return {QBServer::contentURL("LoginOut"), {{"loginuserid", recordSid()}, {"pkey", recordPkey()}}};
}

QBAccountRequest QBAccountRequests::userDeviceVerify() {
    // Unless both push ids are known, user_id and channel_id are sent as empty texts.
    const auto [userID, channelID] = pushIds();
    return {QBServer::contentURL("UserDeviceVerify"),
            {{"loginuserid", recordSid()},
             {"pkey", recordPkey()},
             {"user_id", userID},
             {"channel_id", channelID},
             {"logindevice", kLoginDevice}}};
}

QBAccountRequest QBAccountRequests::userDeviceVerifyForTabletForm() {
    const auto [userID, channelID] = pushIds();
    // The host comes from the config key hosts.deviceVerify and the path is fixed; the sid is sent
    // under "sid" rather than "loginuserid".
    return {"http://" + pf::Config::text("hosts.deviceVerify") + "/mivost/UserDeviceVerify",
            {{"sid", recordSid()}, {"pkey", recordPkey()}, {"user_id", userID}, {"channel_id", channelID}}};
}

QBAccountRequest QBAccountRequests::unreadCounts() {
    // The sid is sent as decimal text and the pkey through textOf(), so a missing pkey gives empty
    // text.
    const pf::Value record = storedRecord();
    return {QBServer::contentURL("GetAllUnreadedInfoCount"),
            {{"currentuserid", std::to_string(sidOf(record))}, {"pkey", textOf(record, "pkey")}}};
}

QBAccountRequest QBAccountRequests::getOhterSingUserModel(int64_t userID) {
    // A visitor who is not logged in sends currentuserid "0" and an empty pkey.
    const bool loggedIn = WDUserManager::isLogin();
    return {QBServer::contentURL("getOhterSingUserModel"),
            {{"singeruserid", userID},
             {"currentuserid", loggedIn ? std::to_string(recordSid()) : std::string("0")},
             {"pkey", loggedIn ? recordPkey() : std::string()}}};
}

std::string QBAccountRequests::wbqqid(const std::string& token, const std::string& accountID) {
    // A token "t" and an id "7" give "t/7".
    return token + "/" + accountID;
}

std::string QBAccountRequests::addressToSend(const std::string& shownCity) {
    // The reverse of recordWithModels(), which stores kNoCity for an empty address, so the
    // placeholder is never sent as a city.
    return shownCity == kNoCity ? std::string() : shownCity;
}

int64_t QBAccountRequests::sidOf(const pf::Value& v) {
    // Accepts either a record object, reading its "sid", or a bare value read as an integer.
    return pf::isObject(v) ? pf::integerAt(v, "sid") : pf::integer(v);
}

// Gives empty text when the reply has no result, so no comparison with "1000" succeeds.
std::string QBAccountRequests::resultOf(const pf::Value& reply) { return QBServer::resultText(reply).value_or(""); }

std::string QBAccountRequests::textOf(const pf::Value& v, const char* key) {
    if (!v.is_object()) return {};
    auto it = v.find(key);
    if (it == v.end()) return {};
    // A number is returned as its JSON text, so 42 gives "42"; arrays, objects, booleans and null
    // give empty text.
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

pf::Value QBAccountRequests::storedRecord() {
    pf::Value record = WDUserManager::localUserInfo();
    // Anything other than an object is replaced by an empty object, so callers can look keys up
    // without a type check.
    return record.is_object() ? record : pf::Value::object();
}

pf::Value QBAccountRequests::recordWithModels(pf::Value record, const pf::Value& models) {
    // Models that are not an object leave the record untouched. The sid is copied only when the
    // models carry one, while the other fields are always overwritten from the models.
    if (!pf::isObject(models)) return record;
    if (!pf::isObject(record)) record = pf::Value::object();
    if (pf::has(models, "sid")) record["sid"] = sidOf(models);
    record["singername"] = pf::textAt(models, "singername");
    record["sex"] = pf::textAt(models, "sex");
    record["headpicguid"] = pf::textAt(models, "singerimgguid");
    // The head picture URL is the server's URL with kHeadPictureWidth appended.
    record["headpicUrl"] = pf::textAt(models, "singerimgurl") + kHeadPictureWidth;
    const std::string city = pf::textAt(models, "address");
    record["myCity"] = city.empty() ? std::string(kNoCity) : city;
    return record;
}

void QBAccountRequests::storeModels(const pf::Value& models) {
    // Reads, merges and writes back, so fields the models do not set keep their stored values.
    WDUserManager::setLocalUserInfo(recordWithModels(WDUserManager::localUserInfo(), models));
}

void QBAccountRequests::send(QBServiceManager& manager, const QBAccountRequest& request) {
    // The manager sends the request, and its delegate receives the reply.
    manager.sendUrlRequest(request.base, request.params);
}

void QBAccountRequests::get(const QBAccountRequest& request, WDHttpTool::SuccessBlock success,
                            WDHttpTool::FailedBlock failed) {
    // get and post differ only in the WDHttpTool method they call; success and failure go to the
    // given blocks.
    WDHttpTool::GetWithUrlString(request.base, request.params, std::move(success), std::move(failed));
}

void QBAccountRequests::post(const QBAccountRequest& request, WDHttpTool::SuccessBlock success,
                             WDHttpTool::FailedBlock failed) {
    WDHttpTool::PostWithUrlString(request.base, request.params, std::move(success), std::move(failed));
}
