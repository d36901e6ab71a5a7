#pragma once
// Named layers of scene objects (the physics ray casts filter by them). 32 at most.
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kCount = 32;

    // The layer's index, registering the name when new; -1 when all 32 are taken.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when unnamed.
    static std::string LayerToName(int layer);
    static unsigned Mask(std::string_view name);
};

}  // namespace engine
