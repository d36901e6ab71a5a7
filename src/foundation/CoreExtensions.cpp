/*
 * Small conversions without state or range checks.
 */
#include "foundation/CoreExtensions.h"

#include <cmath>

namespace Mornel {

bool CoreExtensions::ToBool(int i) { return i != 0; }

int CoreExtensions::ToInt(bool b) { return b ? 1 : 0; }

STime CoreExtensions::ToTime(float i) {
    STime t;
    t.hour = std::floor(i / 3600.0f);
    // For 3725 seconds: hour 1, min 62 − 60 = 2, and sec 5 from the remainder by 60.
    t.min = std::floor(i / 60.0f) - 60.0f * t.hour;
    t.sec = std::floor(std::fmod(i, 60.0f));
    return t;
}

float CoreExtensions::ToFloat(const STime& t) { return t.hour * 3600.0f + t.min * 60.0f + t.sec; }

}  // namespace Mornel
