#pragma once
// Time in seconds since 1970. The program runs on the real clock; tests on a virtual one
// that only moves when the test advances it.
#include <memory>

namespace pf {

// The platform's "distant future" and "distant past" as fire dates.
constexpr double kDistantFuture = 64092211200.0; // year 4001
constexpr double kDistantPast = -62135769600.0;  // year 1

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    double now() const override;
    bool isVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
public:
    // Starts at 2026-12-14 10:00:00 UTC unless told otherwise.
    explicit VirtualClock(double start = 1797242400.0) : m_now(start) {}
    double now() const override { return m_now; }
    bool isVirtual() const override { return true; }
    void set(double t) { m_now = t; }

private:
    double m_now;
};

} // namespace pf
