/*
 * Turns one wall clock reading into the date and time texts, and supplies that reading from the
 * system or from a test's settings. Waits use a separate count of seconds, so a change of the
 * system's time does not disturb them.
 */
#include "terminal/clock.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "formats/dates.h"

namespace vk {

Date Clock::today() {
    std::tm t = local_time();
    return date_from_civil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

std::string Clock::time_text() {
    std::tm t = local_time();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

double SystemClock::seconds() {
    using namespace std::chrono;
    // Only the difference between two readings means anything, as the steady clock's starting
    // point is unspecified.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(double s) {
    if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

std::tm SystemClock::local_time() {
    std::time_t now = std::time(nullptr);
    std::tm out{};
    localtime_r(&now, &out);
    return out;
}

TestClock::TestClock() { set_wall(2026, 12, 20, 9, 5, 9); }

void TestClock::set_wall(int year, int month, int day, int hour, int minute, int second) {
    wall_ = std::tm{};
    wall_.tm_year = year - 1900;
    wall_.tm_mon = month - 1;
    wall_.tm_mday = day;
    wall_.tm_hour = hour;
    wall_.tm_min = minute;
    wall_.tm_sec = second;
}

std::tm TestClock::local_time() {
    // The wall clock moves on with the test's waits, whole seconds only.
    std::tm t = wall_;
    // From 09:05:09, waits of 60.7 seconds give 32709 + 60 = 32769, which reads 09:06:09. The hour
    // wraps at 24.
    long total = t.tm_hour * 3600L + t.tm_min * 60L + t.tm_sec + static_cast<long>(now_);
    t.tm_hour = static_cast<int>((total / 3600) % 24);
    t.tm_min = static_cast<int>((total / 60) % 60);
    t.tm_sec = static_cast<int>(total % 60);
    return t;
}

}  // namespace vk
