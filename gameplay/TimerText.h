#pragma once
// The level clock's numbers and text, computed the way the game's number conversions behave:
// - whole seconds and milliseconds are ceilings (the smallest int not less than the value), and the
//   millisecond product is taken in float, so 59.2 s gives 59200 ms, not the 59201 a double would give;
// - minutes and seconds come from truncating division and a remainder with the dividend's sign, so a
//   clock just below 0 shows a negative hundredths value;
// - "00" writes at least two digits, zero-filled on the left, a minus sign before them ("-05");
//   "0" writes the plain number. Nothing is rounded anywhere.
#include <optional>
#include <string>

struct TimerDigits {
    int min = 0;
    int sec = 0;
    int milliSec = 0;  // the two low digits of the millisecond count
};

struct TimerText {
    // Ceiling to int; values beyond the int range give its ends.
    static int CeilToInt(float v);
    static TimerDigits Split(float timeInSec);
    // The custom number formats "0" (minDigits 1) and "00" (minDigits 2).
    static std::string Number(int v, int minDigits);
    // The text of a format value (SS 0, SS_MS 1, MM_SS 2, MM_SS_MS 3, Auto 4); none for another value.
    static std::optional<std::string> Format(int timeFormat, const TimerDigits& d);
};
