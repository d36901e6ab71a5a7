#pragma once
// Conversions between integers and booleans, and between seconds and hours-minutes-seconds.
#include "foundation/STime.h"

namespace Mornel {

class CoreExtensions {
public:
    // True exactly when i is not 0.
    static bool ToBool(int i);
    // 1 for true, 0 for false.
    static int ToInt(bool b);
    // Seconds (i >= 0) as whole hours, minutes and seconds; the fraction of a second is dropped.
    static STime ToTime(float i);
    // hour × 3600 + min × 60 + sec. For i >= 0, ToFloat(ToTime(i)) is floor(i).
    static float ToFloat(const STime& t);
};

}  // namespace Mornel
