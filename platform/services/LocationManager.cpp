#include "platform/services/LocationManager.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace pf {

namespace {

using LocationManagers = std::vector<std::weak_ptr<LocationManager>>;

LocationManagers& locationManagers() {
    return *Environment::current().shared<LocationManagers>("services.locationManagers",
                                                            [] { return std::make_shared<LocationManagers>(); });
}

constexpr double kEarthRadiusMetres = 6371000;

} // namespace

double distanceBetween(const Location& a, const Location& b) {
    const double toRadians = std::numbers::pi / 180;
    const double dLat = (b.latitude - a.latitude) * toRadians;
    const double dLon = (b.longitude - a.longitude) * toRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * toRadians) *
                                                                   std::cos(b.latitude * toRadians) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, h)));
}

std::shared_ptr<LocationManager> LocationManager::create() {
    auto manager = std::make_shared<LocationManager>(Token{});
    locationManagers().push_back(manager);
    return manager;
}

std::vector<std::shared_ptr<LocationManager>> LocationManager::managers() {
    std::vector<std::shared_ptr<LocationManager>> out;
    for (const auto& weak : locationManagers())
        if (auto manager = weak.lock()) out.push_back(std::move(manager));
    return out;
}

void LocationManager::setDesiredAccuracy(double metres) {
    m_desiredAccuracy = metres;
    m_calls.push_back({"setDesiredAccuracy", {{"metres", metres}}});
}

void LocationManager::setDistanceFilter(double metres) {
    m_distanceFilter = metres;
    m_calls.push_back({"setDistanceFilter", {{"metres", metres}}});
}

void LocationManager::requestWhenInUseAuthorization() {
    const bool available = Environment::current().device().systemVersionNumber() >= 8.0;
    m_calls.push_back({"requestWhenInUseAuthorization", {{"available", available}}});
    if (available) m_authorizationRequested = true;
}

void LocationManager::startUpdatingLocation() {
    m_calls.push_back({"startUpdatingLocation", nullptr});
    m_updating = true;
}

void LocationManager::stopUpdatingLocation() {
    m_calls.push_back({"stopUpdatingLocation", nullptr});
    m_updating = false;
}

void LocationManager::deliverLocation(const Location& location) {
    Location fix = location;
    if (fix.timestamp == 0) fix.timestamp = Environment::current().now();
    for (const auto& manager : managers()) {
        Environment::current().runLoop().post([weak = std::weak_ptr<LocationManager>(manager), fix] {
            if (auto m = weak.lock()) m->receive(fix);
        });
    }
}

void LocationManager::deliverError(const LocationError& error) {
    for (const auto& manager : managers()) {
        Environment::current().runLoop().post([weak = std::weak_ptr<LocationManager>(manager), error] {
            if (auto m = weak.lock()) m->receive(error);
        });
    }
}

void LocationManager::receive(const Location& location) {
    if (!m_updating) return;
    if (m_location && m_distanceFilter > 0 && distanceBetween(*m_location, location) < m_distanceFilter) return;
    const std::optional<Location> old = m_location;
    m_location = location;
    auto self = shared_from_this();
    if (auto d = m_delegate.lock()) d->didUpdateToLocation(*this, location, old);
}

void LocationManager::receive(const LocationError& error) {
    if (!m_updating) return;
    auto self = shared_from_this();
    if (auto d = m_delegate.lock()) d->didFailWithError(*this, error);
}

} // namespace pf
