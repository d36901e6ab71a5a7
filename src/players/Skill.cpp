/*
 * Supplies the fixed limits for each skill name and the repeatable, roughly normal errors of a
 * person's presses.
 */
#include "players/Skill.h"

#include <algorithm>
#include <cmath>

namespace Pelto {

Skill Skill::Named(std::string_view name) {
    Skill s;
    if (name == "novice") {
        // Values follow the field order of Skill, so reordering its fields changes their meaning
        // here.
        s = {true, 0.4f, 0.1f, 1.5f, 0.25f, false, 5.5f, 4.2f};
    } else if (name == "skilled") {
        s = {true, 0.25f, 0.05f, 3.0f, 0.25f, true, 6.5f, 3.0f};
    }
    return s;
}

std::uint64_t PressErrors::Bits() {
    // splitmix64: the same numbers on every standard library
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Each call takes two Bits draws, u1 first. The + 1.0 keeps u1 above zero, where the logarithm
// would be infinite.
float PressErrors::Next(float sigma) {
    // Box-Muller from two uniform numbers in (0, 1]
    const double u1 = (static_cast<double>(Bits() >> 11) + 1.0) / 9007199254740992.0;
    const double u2 = static_cast<double>(Bits() >> 11) / 9007199254740992.0;
    const double g = std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    return static_cast<float>(std::clamp(g, -2.0, 2.0)) * sigma;
}

}  // namespace Pelto
