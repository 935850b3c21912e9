#pragma once
// The location manager stand-in. The device's position and location failures come from the
// outside side (deliverLocation, deliverError: a test or the console host) and reach, on a
// later turn of the loop, every manager of the environment that is updating then. A fix
// nearer than the distance filter to the last one a manager delivered is not delivered.
#include "platform/services/ServiceCall.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class LocationManager;

struct Location {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 5; // metres
    double timestamp = 0;          // seconds since 1970; 0: when delivered
};

struct LocationError {
    static constexpr int LocationUnknown = 0;
    static constexpr int Denied = 1;
    static constexpr int Network = 2;
    int code = LocationUnknown;
    std::string message;
};

// The great-circle distance in metres between two positions.
double distanceBetween(const Location& a, const Location& b);

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // oldLocation is the fix delivered before, none for the first.
    virtual void didUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                     const std::optional<Location>& oldLocation) {}
    virtual void didFailWithError(LocationManager& manager, const LocationError& error) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr double kAccuracyBest = -1;
    static constexpr double kDistanceFilterNone = -1;

    static std::shared_ptr<LocationManager> create();
    // The managers of the current environment still alive, oldest first.
    static std::vector<std::shared_ptr<LocationManager>> managers();
    explicit LocationManager(Token) {}

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres);
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres);
    std::weak_ptr<LocationManagerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The platform has this from system version 8.0 on: below it the call is recorded and
    // does nothing.
    void requestWhenInUseAuthorization();
    bool isWhenInUseAuthorizationRequested() const { return m_authorizationRequested; }
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }
    // The last fix delivered.
    const std::optional<Location>& location() const { return m_location; }
    const std::vector<ServiceCall>& calls() const { return m_calls; }

    // The outside side.
    static void deliverLocation(const Location& location);
    static void deliverError(const LocationError& error);

private:
    void receive(const Location& location);
    void receive(const LocationError& error);

    double m_desiredAccuracy = kAccuracyBest;
    double m_distanceFilter = kDistanceFilterNone;
    std::weak_ptr<LocationManagerDelegate> m_delegate;
    bool m_authorizationRequested = false;
    bool m_updating = false;
    std::optional<Location> m_location;
    std::vector<ServiceCall> m_calls;
};

} // namespace pf
