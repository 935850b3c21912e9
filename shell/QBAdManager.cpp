#include "shell/QBAdManager.h"

#include "data/QBServer.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace {

bool adModeIs(const pf::Size& mode, double w, double h) {
    return (mode.width == w && mode.height == h) || (mode.width == h && mode.height == w);
}

bool adEntryFits(const std::string& deviceType) {
    if (pf::isPad()) return deviceType == "ipad";
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    if (deviceType == "iphone4") {
        return adModeIs(mode, 640, 960) || adModeIs(mode, 320, 480) || adModeIs(mode, 1024, 768);
    }
    if (deviceType == "iphone5") {
        const double height = pf::Screen::mainScreen().bounds().height();
        return adModeIs(mode, 640, 1136) || height == 667 || height == 736;
    }
    return false;
}

} // namespace

std::shared_ptr<QBAdManager> QBAdManager::sharedAdManager() {
    return pf::Environment::current().service<QBAdManager>();
}

std::shared_ptr<QBAdManager> QBAdManager::create() {
    auto manager = std::make_shared<QBAdManager>(Token{});
    manager->m_serviceManager = QBServiceManager::create();
    manager->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(manager));
    return manager;
}

std::string QBAdManager::entryPath() { return pf::Paths::join(pf::Paths::documents(), kEntryFileName); }

std::string QBAdManager::picturePath() { return pf::Paths::join(pf::Paths::documents(), kPictureFileName); }

void QBAdManager::requestAd() {
    m_currentRequest = 0;
    m_serviceManager->sendUrlRequest(QBServer::contentURL("advertisement") + "?method=advertisement");
}

bool QBAdManager::hasLocalAdImageData() const { return pf::Files::exists(picturePath()); }

pf::Value QBAdManager::getLocalAdImageInfo() const {
    if (!pf::Files::exists(entryPath())) return nullptr;
    auto entry = pf::Plist::readFile(entryPath());
    return entry && entry->is_object() ? *entry : pf::Value();
}

std::shared_ptr<pf::Image> QBAdManager::getLocalAdImageData() const {
    auto bytes = pf::Files::readFile(picturePath());
    if (!bytes) return nullptr;
    if (auto shown = m_shown.lock(); shown && *bytes == m_shownBytes) return shown;
    // Shown for seconds before the home: its pixels are decoded off the main thread meanwhile.
    auto picture = pf::Image::fromDataOnWorker(*bytes);
    m_shown = picture;
    m_shownBytes = picture ? std::move(*bytes) : std::string();
    return picture;
}

void QBAdManager::getImageWithUrlString(const std::string& url) {
    m_currentRequest = 1;
    m_serviceManager->sendUrlRequest(url);
}

std::optional<pf::Value> QBAdManager::entryForDevice(const pf::Value& list) {
    for (size_t i = 0; i < pf::count(list); ++i) {
        const pf::Value& entry = pf::element(list, i);
        if (pf::isObject(entry) && adEntryFits(pf::textAt(entry, "devicetype"))) return entry;
    }
    return std::nullopt;
}

void QBAdManager::requestDidFinished(const pf::Value& reply) {
    if (m_currentRequest == 1) return;
    if (QBServer::resultText(reply) != "1000") return;
    auto entry = entryForDevice(pf::member(reply, "advertisementlist"));
    if (!entry) return;
    if (getLocalAdImageInfo() == *entry && hasLocalAdImageData()) return;
    m_pendingEntry = *entry;
    getImageWithUrlString(pf::textAt(*entry, "imageurl"));
}

void QBAdManager::forImageData(const std::string& data) {
    if (m_currentRequest != 1 || data.size() < kMinimumPictureBytes || m_pendingEntry.is_null()) return;
    if (!pf::Image::fromData(data)) {
        pf::devLog("advertisement picture is not a picture");
        return;
    }
    if (!pf::Files::writeAtomic(picturePath(), data)) {
        pf::devLog("advertisement picture could not be written");
        return;
    }
    if (!pf::Plist::writeFile(entryPath(), m_pendingEntry)) pf::devLog("advertisement entry could not be written");
    m_pendingEntry = nullptr;
}
