#include "engine/core/Random.h"

namespace engine {
namespace {
struct State {
    std::uint64_t seed = 0x5eed;
    std::uint64_t s[4] = {};
};
State& TheState() {
    static State state;
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        Random::Seed(state.seed);
    }
    return state;
}
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
    State& st = TheState();
    st.seed = seed;
    std::uint64_t x = seed;
    for (auto& word : st.s) word = SplitMix(x);
}

std::uint64_t Random::CurrentSeed() { return TheState().seed; }

std::uint64_t Random::Next() {
    // xoshiro256**
    auto& s = TheState().s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 − 1 steps reaches both 0 and 1.
    const std::uint32_t bits = static_cast<std::uint32_t>(Next() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float a, float b) {
    const float v = a + (b - a) * Value();
    if (a <= b) return v < a ? a : (v > b ? b : v);
    return v;
}

}  // namespace engine
