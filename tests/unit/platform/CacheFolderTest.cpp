// The user's cache folder, as the XDG base directories name it: $XDG_CACHE_HOME when it is an
// absolute path, else ~/.cache; the game's own folder in it named as its data folder is.
#include "engine/platform/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(CacheFolder, FollowsTheXdgRulesAndIsNamedAsTheDataFolderIs) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string want;
    };
    const Case cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/Flockup/flockup"},
        {"relative/cache", "/home/me", "/home/me/.cache/Flockup/flockup"},  // not absolute: ignored
        {"", "/home/me", "/home/me/.cache/Flockup/flockup"},
        {std::nullopt, "/home/me", "/home/me/.cache/Flockup/flockup"},
        {std::nullopt, std::nullopt, ""},  // nowhere: no cache
        {std::nullopt, "home", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::App::UserCacheFolder().string(), c.want) << c.xdg.value_or("(unset)") << " "
                                                                    << c.home.value_or("(unset)");
    }
}

}  // namespace
