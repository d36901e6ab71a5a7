#include "engine/core/Random.h"

#include "engine/core/RandomStream.h"

namespace engine {
namespace {
// The shared stream, seeded with its default seed until the app seeds it.
RandomStream& Shared() {
    static RandomStream stream;
    return stream;
}
}  // namespace

void Random::Seed(std::uint64_t seed) { Shared().Seed(seed); }

std::uint64_t Random::CurrentSeed() { return Shared().seed(); }

int Random::Range(int a, int b) { return Shared().Range(a, b); }

float Random::Value() { return Shared().Value(); }

float Random::Range(float a, float b) { return Shared().Range(a, b); }

}  // namespace engine
