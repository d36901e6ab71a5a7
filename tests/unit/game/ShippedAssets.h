#pragma once
// Points the asset loader at the shipped assets folder of this source tree for one test, and puts
// the previous roots back after.
#include "engine/platform/AssetLoader.h"

#include <filesystem>
#include <vector>

namespace test {

class ShippedAssets {
public:
    ShippedAssets() : _previous(engine::AssetLoader::Instance().Roots()) {
        engine::AssetLoader::Instance().SetRoots({Folder()});
    }
    ~ShippedAssets() { engine::AssetLoader::Instance().SetRoots(_previous); }
    ShippedAssets(const ShippedAssets&) = delete;
    ShippedAssets& operator=(const ShippedAssets&) = delete;

    // <source tree>/assets, found from this header's own path (tests/unit/game/).
    static std::filesystem::path Folder() {
        return std::filesystem::weakly_canonical(std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." /
                                                 "assets");
    }

private:
    std::vector<std::filesystem::path> _previous;
};

}  // namespace test
