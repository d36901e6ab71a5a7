#pragma once
// A random generator (xoshiro256** with our own mapping to ranges, the same on every platform).
// Random is the shared one; a subsystem whose draws must not move the shared draws (the ad
// stand-ins, particles) keeps a stream of its own, seeded apart.
#include <cstdint>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 0x5eed) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return _seed; }

    // An integer from a to b − 1; a when b ≤ a.
    int Range(int a, int b);
    // A real from a to b, both ends included.
    float Range(float a, float b);
    // A real in [0, 1].
    float Value();

private:
    std::uint64_t Next();

    std::uint64_t _seed = 0;
    std::uint64_t _s[4] = {};
};

}  // namespace engine
