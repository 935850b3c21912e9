#pragma once
// The start-up advertisement cache: once per launch it asks the content server for the
// advertisement list, picks the entry made for this device's screen and, when it is not the
// one already cached, fetches its picture. Entry and picture are kept in Documents as
// "ad.plist" and "adData" and shown at the next launch. The entry is written only once its
// picture is stored, so the two always belong together.
#include "data/QBServiceManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

class QBAdManager final : public QBServiceManagerDelegate, public std::enable_shared_from_this<QBAdManager> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr size_t kMinimumPictureBytes = 10000;
    static constexpr const char* kEntryFileName = "ad.plist";
    static constexpr const char* kPictureFileName = "adData";

    // The process-wide instance, kept in the environment.
    static std::shared_ptr<QBAdManager> sharedAdManager();
    static std::shared_ptr<QBAdManager> create();
    explicit QBAdManager(Token) {}

    void requestAd();
    bool hasLocalAdImageData() const;
    // Null when missing or unreadable.
    pf::Value getLocalAdImageInfo() const;
    // Null when missing or not a picture.
    std::shared_ptr<pf::Image> getLocalAdImageData() const;
    void getImageWithUrlString(const std::string& url);

    // 0 while the list request is the one in flight, 1 while the picture request is.
    int currentRequest() const { return m_currentRequest; }

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override;
    void requestDidFailed() override {}

    static std::string entryPath();
    static std::string picturePath();

private:
    // The first entry of the list made for this device; nullopt when none is.
    static std::optional<pf::Value> entryForDevice(const pf::Value& list);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    int m_currentRequest = 0;
    // The chosen entry, written once its picture is stored.
    pf::Value m_pendingEntry;
    // The picture last handed out and its bytes: the home and the news screen cover the
    // launch with it one after the other, and it is decoded once while either shows it.
    mutable std::string m_shownBytes;
    mutable std::weak_ptr<pf::Image> m_shown;
};
