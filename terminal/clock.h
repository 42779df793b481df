// Time for DATE(), TIME() and every wait, from one object that a test can
// drive.
#pragma once

#include <ctime>
#include <string>

#include "formats/value.h"

namespace vk {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() = 0;           // monotonic, for waits
    virtual void sleep(double seconds) = 0; // presents nothing; callers do
    virtual std::tm local_time() = 0;       // the wall clock, local time

    Date today();
    std::string time_text();  // TIME(): "HH:MM:SS"
};

class SystemClock : public Clock {
public:
    double seconds() override;
    void sleep(double seconds) override;
    std::tm local_time() override;
};

// A clock that moves only when someone sleeps on it or advances it.
class TestClock : public Clock {
public:
    TestClock();
    double seconds() override { return now_; }
    void sleep(double s) override { if (s > 0) now_ += s; }
    std::tm local_time() override;
    void advance(double s) { sleep(s); }
    void set_wall(int year, int month, int day, int hour, int minute, int second);

private:
    double now_ = 0;
    std::tm wall_{};
};

}  // namespace vk
