/*
 * Fixes and errors are pushed through LocationManager's static deliverLocation and deliverError,
 * and they reach a manager's delegate only on a later turn of the test environment's loop. They
 * reach only managers that are updating at that turn. The distance filter drops a fix nearer than
 * its value to the last fix delivered. When-in-use authorisation takes effect only from system 8,
 * though every request is recorded. Follower writes each callback as a line in whole metres north,
 * so the expectations read as distances.
 */
#include "platform/services/LocationManager.h"
#include "platform/foundation/Environment.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace location_manager_test {

// Metres northwards as degrees of latitude.
double north(double metres) { return metres / 111194.93; }

// Records a fix as its latitude in metres, with the previous fix when one is given, and records an
// error by its code.
struct Follower : pf::LocationManagerDelegate {
    std::vector<std::string> heard;
    void didUpdateToLocation(pf::LocationManager&, const pf::Location& fix,
                             const std::optional<pf::Location>& old) override {
        // Dividing by north(1) turns degrees back into metres: north(6) / north(1) rounds to 6,
        // giving "fix 6 after 0".
        heard.push_back(
            "fix " + std::to_string(static_cast<int>(std::lround(fix.latitude / north(1)))) +
            (old ? " after " + std::to_string(static_cast<int>(std::lround(old->latitude / north(1)))) : ""));
    }
    void didFailWithError(pf::LocationManager&, const pf::LocationError& error) override {
        heard.push_back("error " + std::to_string(error.code));
    }
};

TEST(LocationManager, FixesNearerThanTheDistanceFilterAreNotDelivered) {
    tk::TestEnvironment te;
    auto follower = std::make_shared<Follower>();
    auto manager = pf::LocationManager::create();
    manager->setDelegate(follower);
    manager->setDesiredAccuracy(pf::LocationManager::kAccuracyBest);
    manager->setDistanceFilter(5);
    manager->startUpdatingLocation();

    // Metres north of the start, each measured from the last fix delivered.
    for (double metres : {0.0, 3.0, 6.0, 10.0, 12.0, 15.0, 18.0})
        pf::LocationManager::deliverLocation({north(metres), 0});
    EXPECT_TRUE(follower->heard.empty()) << "fixes come on a later turn";
    te.advance(0);
    // With the filter at 5: 0 is delivered; 3 is 3 m from 0 and dropped; 6 is delivered; 10 is 4 m
    // from 6 and dropped; 12 is delivered; 15 is dropped; 18 is delivered.
    EXPECT_EQ(follower->heard,
              (std::vector<std::string>{"fix 0", "fix 6 after 0", "fix 12 after 6", "fix 18 after 12"}));
    EXPECT_NEAR(manager->location()->latitude, north(18), 1e-12);
    // distanceBetween matches north()'s scale: 3 metres of latitude measure 3 m, within a
    // millimetre.
    EXPECT_NEAR(pf::distanceBetween({0, 0}, {north(3), 0}), 3, 1e-3);
}

TEST(LocationManager, ErrorsAndFixesReachOnlyManagersThatAreUpdating) {
    tk::TestEnvironment te;
    auto follower = std::make_shared<Follower>();
    auto idle = std::make_shared<Follower>();
    auto manager = pf::LocationManager::create();
    auto other = pf::LocationManager::create();
    manager->setDelegate(follower);
    other->setDelegate(idle);
    manager->startUpdatingLocation();
    pf::LocationManager::deliverError({pf::LocationError::Denied, "denied"});
    pf::LocationManager::deliverLocation({north(1), 0});
    te.advance(0);
    // The error and the fix arrive in the order they were delivered, and "other" was never
    // started, so its delegate hears nothing.
    EXPECT_EQ(follower->heard, (std::vector<std::string>{"error 1", "fix 1"}));
    EXPECT_TRUE(idle->heard.empty());

    // Stopped before the turn that would deliver it.
    pf::LocationManager::deliverLocation({north(100), 0});
    // The fix at 100 m is still queued, so stopping now keeps it from the delegate.
    manager->stopUpdatingLocation();
    te.advance(0);
    EXPECT_EQ(follower->heard.size(), 2u);
    // Stopping does not take a manager out of managers().
    EXPECT_EQ(pf::LocationManager::managers().size(), 2u);
}

TEST(LocationManager, WhenInUseAuthorisationExistsFromSystemEight) {
    for (const char* version : {"7.1", "8.0", "9.3"}) {
        tk::TestEnvironment te;
        te.env().device().systemVersion = version;
        auto manager = pf::LocationManager::create();
        manager->requestWhenInUseAuthorization();
        // The request is recorded in calls() on "7.1" too, but it takes effect only from "8.0".
        EXPECT_EQ(manager->isWhenInUseAuthorizationRequested(), std::string(version) != "7.1") << version;
        ASSERT_EQ(manager->calls().size(), 1u);
        EXPECT_EQ(manager->calls()[0].operation, "requestWhenInUseAuthorization");
    }
}

} // namespace location_manager_test
