#pragma once
// The game's sound clips by asset name, each made from scratch by a recipe.
#include "Synth.h"

#include <string_view>
#include <vector>

namespace soundgen {

struct ClipRecipe {
    std::string_view name;  // the asset name under "AudioClip/", without ".wav"
    Samples (*make)();
};

// Every clip the generator can make, in a fixed order.
const std::vector<ClipRecipe>& AllClips();

// The background music: a 24-second loop whose last sample runs on into its first (Music.cpp).
Samples MakeBg();

}  // namespace soundgen
