#pragma once
// A span of time as whole hours, minutes within the hour and seconds within the minute.

namespace Mornel {

struct STime {
    float hour = 0;
    float min = 0;
    float sec = 0;
};

}  // namespace Mornel
