/*
 * Checks the conversions between numbers, flags and split times, and the text form in which a date
 * and time is stored. Conversions run from tables that hold both the result and the value after
 * the way back. For dates, text that was written must parse to an equal value, and text of any
 * other shape must give no value rather than a guess.
 */
#include "foundation/CoreExtensions.h"
#include "foundation/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Mornel::CoreExtensions;
using Mornel::DateTime;
using Mornel::STime;

namespace {

TEST(CoreExtensionsTest, IntsAndBoolsConvertBothWays) {
    struct Case {
        int i;
        bool b;
    };
    // Any value but zero is true, negatives included.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{-3, true}, Case{42, true}}) {
        EXPECT_EQ(CoreExtensions::ToBool(c.i), c.b) << c.i;
    }
    EXPECT_EQ(CoreExtensions::ToInt(true), 1);
    EXPECT_EQ(CoreExtensions::ToInt(false), 0);
}

TEST(CoreExtensionsTest, SecondsBecomeWholeHoursMinutesAndSeconds) {
    struct Case {
        float seconds;
        STime expected;
        float roundTrip;
    };
    // The fraction is dropped, not rounded: 125.5 leaves 5.5 after two minutes, which gives 5, and
    // the way back yields 125. For 90061, 25 hours take 90000, leaving one minute and one second.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, 0.0f},
        {59.9f, {0, 0, 59}, 59.0f},
        {60.0f, {0, 1, 0}, 60.0f},
        {125.5f, {0, 2, 5}, 125.0f},
        {3599.0f, {0, 59, 59}, 3599.0f},
        {3600.0f, {1, 0, 0}, 3600.0f},
        {3725.0f, {1, 2, 5}, 3725.0f},
        {90061.0f, {25, 1, 1}, 90061.0f},  // hours are not cut at a day
    };
    for (const Case& c : cases) {
        const STime t = CoreExtensions::ToTime(c.seconds);
        EXPECT_EQ(t.hour, c.expected.hour) << c.seconds;
        EXPECT_EQ(t.min, c.expected.min) << c.seconds;
        EXPECT_EQ(t.sec, c.expected.sec) << c.seconds;
        // Exact comparison works because whole numbers of this size have no rounding error in a
        // float.
        EXPECT_EQ(CoreExtensions::ToFloat(t), c.roundTrip) << c.seconds;
    }
}

TEST(CoreExtensionsTest, ToFloatAddsTheParts) {
    EXPECT_EQ(CoreExtensions::ToFloat(STime{1, 2, 5}), 3725.0f);
    EXPECT_EQ(CoreExtensions::ToFloat(STime{0, 15, 0}), 900.0f);
}

TEST(DateTimeTest, TheStoredTextReadsBackAsTheSameDateAndTime) {
    const DateTime t{2026, 12, 22, 21, 4, 5};
    EXPECT_EQ(t.ToText(), "2026-12-22 21:04:05");
    EXPECT_EQ(DateTime::Parse(t.ToText()), t);
    const DateTime now = DateTime::Now();
    // The text ends at whole seconds, so this holds only if a finer part of the current time does
    // not count in the comparison.
    EXPECT_EQ(DateTime::Parse(now.ToText()), now);
    EXPECT_EQ(DateTime::Parse("2024-02-29 00:00:00"), (DateTime{2024, 2, 29, 0, 0, 0}));
}

TEST(DateTimeTest, TextsOfOtherFormsOrImpossibleDatesDoNotParse) {
    // Several entries stray from the stored form in one spot, such as a trailing space, a T
    // between date and time, or a sign that a lenient number parser would accept. Others have the
    // right form but name a day, month, year or time that does not exist.
    const char* texts[] = {
        "",
        "12/22/2026 9:04:05 PM",  // another regional format
        "22.12.2026 21:04:05",
        "2026-12-22T21:04:05",
        "2026-12-22 21:04",
        "2026-12-22 21:04:05 ",
        "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-02-29 00:00:00",  // not a leap year
        "2026-04-31 00:00:00",
        "2026-12-22 24:00:00",
        "2026-12-22 21:60:00",
        "0000-01-01 00:00:00",
        "2026-1a-22 21:04:05",
        "+026-12-22 21:04:05",
    };
    for (const char* text : texts) EXPECT_EQ(DateTime::Parse(text), std::nullopt) << text;
}

}  // namespace
