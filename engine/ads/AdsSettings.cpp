#include "engine/ads/AdsSettings.h"

#include "engine/core/Random.h"
#include "engine/platform/AppConfig.h"

namespace engine {

AdsSettings AdsSettings::FromConfig(const AppConfig& config) {
    AdsSettings s;
    s.fill = config.adsFill < 0 ? 0 : (config.adsFill > 1 ? 1 : config.adsFill);
    s.fail = config.adsFail;
    // Apart from the shared stream, but a pure function of the run's seed.
    s.seed = (config.seed ? *config.seed : Random::CurrentSeed()) ^ 0xad5ad5ad5ull;
    return s;
}

}  // namespace engine
