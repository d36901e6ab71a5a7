// A quick start: the pictures rasterised and the lines of text drawn in one start are kept in the
// cache folder, and a second start draws the same screens without making any. Damaged files and links planted in the
// folder are never trusted (the pictures are made again, the same), and a folder that cannot be
// used only means no cache.
#include "Run.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The loading screen and the title, shot in one run.
constexpr const char* kShots[] = {"loading.png", "title.png"};

struct Start {
    int exitCode = -1;
    long rasterised = -1, texts = -1, read = -1;  // SVG pictures rasterised, lines of text drawn, pictures read
    std::vector<std::string> screens;  // the shots' pixels
    std::string log;
};

std::string Pixels(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::string out;
    for (int y = 0; s && y < s->h; ++y) out.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    if (s) SDL_FreeSurface(s);
    return out;
}

// A start of the game on the cache folder, to the title; the shots and what the log counts.
Start StartOn(const fs::path& dir, const std::string& name, const fs::path& cache) {
    const fs::path work = dir / name;
    fs::create_directories(work);
    const std::string script = fmt::format("0.5 shot {}\n{} shot {}\n", (work / kShots[0]).string(),
                                           scenario::kLoadingHold + 1.0, (work / kShots[1]).string());
    const auto r = scenario::Run(work, {"--headless", "--seed", "7", "--data-dir", (work / "data").string(), "--cache-dir",
                                        cache.string(), "--seconds", fmt::format("{}", scenario::kLoadingHold + 1.2)},
                                 script);
    Start out;
    out.exitCode = r.exitCode;
    out.log = r.err;
    for (const char* shot : kShots) out.screens.push_back(Pixels(work / shot));
    const size_t at = r.err.find("pictures: ");
    if (at != std::string::npos) {
        std::sscanf(r.err.c_str() + at, "pictures: %ld rasterised, %ld lines of text drawn, %ld read", &out.rasterised,
                    &out.texts, &out.read);
    }
    return out;
}

std::vector<fs::path> Pictures(const fs::path& cache) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache / "pictures", ec)) out.push_back(e.path());
    return out;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Start, ASecondStartDrawsTheSameScreensWithoutRasterisingAPicture) {
    const fs::path dir = scenario::Workdir("start_cache");
    const fs::path cache = dir / "cache";
    const Start first = StartOn(dir, "first", cache);
    ASSERT_EQ(first.exitCode, 0) << first.log;
    ASSERT_GT(first.rasterised, 5) << first.log;
    ASSERT_GT(first.texts, 5) << first.log;
    EXPECT_EQ(first.read, 0);
    for (const std::string& screen : first.screens) ASSERT_FALSE(screen.empty()) << "a shot is missing";
    const long made = first.rasterised + first.texts;
    EXPECT_EQ(static_cast<long>(Pictures(cache).size()), made);

    const Start second = StartOn(dir, "second", cache);
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.rasterised, 0) << second.log;
    EXPECT_EQ(second.texts, 0) << second.log;
    EXPECT_EQ(second.read, made);
    for (size_t i = 0; i < first.screens.size(); ++i) EXPECT_TRUE(second.screens[i] == first.screens[i]) << kShots[i];

    // Every file damaged one way or another: none is trusted, every picture is made again, the same.
    int n = 0;
    for (const fs::path& file : Pictures(cache)) {
        std::string bytes = Slurp(file);
        switch (n++ % 3) {
            case 0: bytes[bytes.size() / 2] ^= 0x40; break;          // a flipped bit among the pixels
            case 1: bytes.resize(bytes.size() / 2); break;           // cut short
            default: bytes.replace(0, 8, "NOTAPICT"); break;          // something else
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    const Start damaged = StartOn(dir, "damaged", cache);
    ASSERT_EQ(damaged.exitCode, 0) << damaged.log;
    EXPECT_EQ(damaged.rasterised, first.rasterised) << damaged.log;
    EXPECT_EQ(damaged.texts, first.texts) << damaged.log;
    EXPECT_EQ(damaged.read, 0);
    for (size_t i = 0; i < first.screens.size(); ++i) EXPECT_TRUE(damaged.screens[i] == first.screens[i]) << kShots[i];
    const Start mended = StartOn(dir, "mended", cache);
    EXPECT_EQ(mended.rasterised + mended.texts, 0) << "the damaged files were replaced";

    // Every picture a link to a file outside: not read, not written through, replaced by a file.
    const fs::path outside = dir / "outside.pixels";
    const std::string kept = Slurp(Pictures(cache).front());
    std::ofstream(outside, std::ios::binary) << kept;
    for (const fs::path& file : Pictures(cache)) {
        fs::remove(file);
        fs::create_symlink(outside, file);
    }
    const Start linked = StartOn(dir, "linked", cache);
    ASSERT_EQ(linked.exitCode, 0) << linked.log;
    EXPECT_EQ(linked.rasterised, first.rasterised);
    EXPECT_EQ(linked.texts, first.texts);
    EXPECT_EQ(Slurp(outside), kept) << "the file behind the links is untouched";
    for (const fs::path& file : Pictures(cache)) EXPECT_FALSE(fs::is_symlink(file)) << file;
    for (size_t i = 0; i < first.screens.size(); ++i) EXPECT_TRUE(linked.screens[i] == first.screens[i]) << kShots[i];
}

TEST(Start, ACacheFolderThatCannotBeMadeOnlyMeansNoCache) {
    const fs::path dir = scenario::Workdir("start_nocache");
    std::ofstream(dir / "a-file") << "in the way";
    const Start blocked = StartOn(dir, "blocked", dir / "a-file");
    ASSERT_EQ(blocked.exitCode, 0) << blocked.log;
    EXPECT_EQ(scenario::CountLines(blocked.log, "picture cache:"), 1) << blocked.log;
    EXPECT_EQ(scenario::CountLines(blocked.log, "[warning]") + scenario::CountLines(blocked.log, "[error]"), 0)
        << blocked.log;
    EXPECT_GT(blocked.rasterised, 5);
    EXPECT_EQ(blocked.read, 0);
    const Start cached = StartOn(dir, "cached", dir / "cache");
    for (size_t i = 0; i < cached.screens.size(); ++i) EXPECT_TRUE(blocked.screens[i] == cached.screens[i]) << kShots[i];
}

}  // namespace
