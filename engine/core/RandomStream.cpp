/*
 * Turns one 64-bit seed into a repeatable run of numbers. Seeding fills the four state words, each
 * raw draw advances them, and the range methods map that draw to integers or reals.
 */
#include "engine/core/RandomStream.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    _seed = seed;
    std::uint64_t x = seed;
    for (auto& word : _s) word = SplitMix(x);
}

// xoshiro256**, as Random.
std::uint64_t RandomStream::Next() {
    const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

int RandomStream::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Draws at or above the largest multiple of span are thrown away, so all remainders are
    // equally likely; one call may take several draws. With span 10 the limit is UINT64_MAX − 5.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float RandomStream::Value() {
    // 24 bits fit a float exactly, and dividing by 2^24 − 1 makes 1 reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(Next() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float RandomStream::Range(float a, float b) {
    const float v = a + (b - a) * Value();
    // Rounding can carry v just past an end.
    if (a <= b) return v < a ? a : (v > b ? b : v);
    return v;
}

}  // namespace engine
