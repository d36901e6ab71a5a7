#pragma once
// A local calendar date and time of day, to the second, and its one stored text form
// "YYYY-MM-DD hh:mm:ss" (for example "2026-12-22 21:04:05"), the same on every device.
#include <optional>
#include <string>
#include <string_view>

namespace Mornel {

struct DateTime {
    int year = 1;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to the days of the month
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59 (60 for a leap second)

    // The device's current local date and time.
    static DateTime Now();
    // The text form above, or nothing when the text is not exactly such a date and time.
    static std::optional<DateTime> Parse(std::string_view text);
    // The text form above; years are written with four digits (0001 to 9999).
    std::string ToText() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace Mornel
