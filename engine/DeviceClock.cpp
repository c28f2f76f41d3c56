/*
 * Serves calendar time and real time either from the system clocks or from values frozen in one
 * process-wide state. Every public call takes that state's mutex, so the helpers that receive a
 * ClockState expect it to be held already. The first Set, SetUtcOffset or Advance captures
 * whatever it does not replace and stops following the system; UseSystemClock undoes this. The
 * calendar is kept as a UTC instant plus an offset, and local time is computed on reading.
 */
#include "engine/DeviceClock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

// Ticks of 1970-01-01 00:00 counted from 0001-01-01.
constexpr std::int64_t kUnixEpochTicks = 719'162 * DateTime::kTicksPerDay;

// A set calendar implies a frozen real time, because each path that sets calendarSet also calls
// FreezeRealtime. The reverse need not hold: SetRealtimeSinceStartup freezes real time alone.
struct ClockState {
    std::mutex mutex;
    bool calendarSet = false;
    DateTime utc;  // the set clock's instant, when calendarSet
    int offsetMinutes = 0;
    bool realtimeSet = false;
    double realtime = 0;  // when realtimeSet
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Lives for the whole process: other threads (the ad stand-in) may read the clock during shutdown.
ClockState& State() {
    static ClockState* s = new ClockState();
    return *s;
}

DateTime SystemUtcNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return DateTime::FromTicks(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

int SystemOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

double SystemRealtime(const ClockState& s) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void FreezeRealtime(ClockState& s) {
    // Keeps a value that is already frozen, so repeated calls do not overwrite it.
    if (s.realtimeSet) return;
    s.realtimeSet = true;
    s.realtime = SystemRealtime(s);
}

}  // namespace

DateTime DeviceClock::LocalNow() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.calendarSet) return s.utc.ToLocal(s.offsetMinutes);
    return SystemUtcNow().ToLocal(SystemOffsetMinutes());
}

DateTime DeviceClock::UtcNow() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calendarSet ? s.utc : SystemUtcNow();
}

int DeviceClock::UtcOffsetMinutes() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calendarSet ? s.offsetMinutes : SystemOffsetMinutes();
}

void DeviceClock::Set(const DateTime& local) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.calendarSet = true;
    s.offsetMinutes = local.UtcOffsetMinutes();
    s.utc = local.ToUniversal();
    FreezeRealtime(s);
}

void DeviceClock::SetUtcOffset(int minutes) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.calendarSet) {
        s.calendarSet = true;
        s.utc = SystemUtcNow();
        FreezeRealtime(s);
    }
    s.offsetMinutes = minutes;
}

void DeviceClock::Advance(double seconds) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.calendarSet) {
        s.calendarSet = true;
        s.utc = SystemUtcNow();
        s.offsetMinutes = SystemOffsetMinutes();
    }
    s.utc = s.utc.AddSeconds(seconds);
    // Freezing comes before the addition, or it would overwrite the sum. With 5 s elapsed,
    // Advance(2) leaves 7, and Advance(-3) after it moves only the calendar.
    FreezeRealtime(s);
    if (seconds > 0) s.realtime += seconds;
}

void DeviceClock::UseSystemClock() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.calendarSet = false;
    s.realtimeSet = false;
    s.realtime = 0;
    s.start = std::chrono::steady_clock::now();
}

bool DeviceClock::IsSet() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calendarSet;
}

double DeviceClock::RealtimeSinceStartup() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.realtimeSet ? s.realtime : SystemRealtime(s);
}

bool DeviceClock::SetRealtimeSinceStartup(double seconds) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    const double now = s.realtimeSet ? s.realtime : SystemRealtime(s);
    // The negated test also refuses NaN, for which >= is false.
    if (!(seconds >= now)) return false;
    s.realtimeSet = true;
    s.realtime = seconds;
    return true;
}

Result<DateTime> DeviceClock::ParseLocal(std::string_view text) {
    // UtcOffsetMinutes takes the lock itself, and std::mutex is not recursive, so it must not be
    // held here.
    return DateTime::Parse(text, UtcOffsetMinutes());
}

}  // namespace engine
