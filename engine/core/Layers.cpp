/*
 * Keeps one table of 32 layer names, built on first use, where a name's index is also its bit in a
 * mask. Looking up an unknown name, even through Mask, claims a slot that is not released again.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        if (names[i] == name) return i;
    }
    // New names take slots 8 to 31 only, so the first one gets 8 and its mask is 256.
    for (int i = 8; i < kCount; ++i) {
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    }
    Log::Error("no free layer for \"{}\": all {} layers are named", name, kCount);
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

unsigned Layers::Mask(std::string_view name) {
    const int layer = NameToLayer(name);
    return layer < 0 ? 0u : (1u << layer);
}

}  // namespace engine
