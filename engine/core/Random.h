#pragma once
// The shared random generator. The same seed gives the same draws on every platform: the generator
// and the mapping to ranges are our own, not the standard library's implementation-defined ones.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();

    // An integer from a to b − 1; a when b ≤ a.
    static int Range(int a, int b);
    // A real from a to b, both ends included.
    static float Range(float a, float b);
    // A real in [0, 1].
    static float Value();
};

}  // namespace engine
