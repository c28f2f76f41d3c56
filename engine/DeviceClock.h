#pragma once
// The one place calendar and real time come from. A real run reads the system clock; tests and the
// driver set the clock and move it, and from then on it stands still between Advance calls, so a
// headless run that advances it by the frame time each frame is deterministic. Nothing else in the
// program reads the system clock for a date or for real time since start.
#include "engine/DateTime.h"

namespace engine {

class DeviceClock {
public:
    static DateTime LocalNow();
    static DateTime UtcNow();
    static int UtcOffsetMinutes();  // of local time now

    // Stops following the system clock: local now becomes `local` (its UTC offset becomes the
    // clock's), and real time since start stands still at its value until Advance moves it.
    static void Set(const DateTime& local);
    static void SetUtcOffset(int minutes);  // keeps the UTC instant, moves local wall time
    // Moves calendar time and real time since start together; a negative amount moves the calendar
    // back (a player changing the device clock) but never real time, which only grows.
    static void Advance(double seconds);
    static void UseSystemClock();  // the default; also restarts real time since start from now
    static bool IsSet();

    // Seconds since the program started, never decreasing.
    static double RealtimeSinceStartup();
    // Sets it apart from the calendar (from then on it also stands still between Advance calls).
    // A value below the current one is refused and returns false: real time is monotonic.
    static bool SetRealtimeSinceStartup(double seconds);

    // Parses the stored text form of a local time with the clock's current UTC offset.
    static Result<DateTime> ParseLocal(std::string_view text);
};

}  // namespace engine
