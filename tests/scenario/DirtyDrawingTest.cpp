// The game's frames drawn only where they changed are the frames drawn whole: the same runs twice,
// once with FLOCKUP_FULL_REDRAW=1, their shots compared pixel for pixel. The shots go through every
// scene (the guide, the title, the shop, a run with calls and a cast, the pause, a death with its
// tumbling birds and result panel, the loading screen, the next run, the game's own player with its
// finishes and offers), many of them on frames that follow each other.
#include "Run.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

// "" when the two shots have the same pixels, else where they first differ.
std::string Compare(const fs::path& whole, const fs::path& part) {
    SDL_Surface* a = IMG_Load(whole.string().c_str());
    SDL_Surface* b = IMG_Load(part.string().c_str());
    std::string out;
    if (!a || !b) {
        out = "cannot read " + (a ? part : whole).string();
    } else if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) {
        out = "the shots differ in size or format";
    } else {
        SDL_LockSurface(a);
        SDL_LockSurface(b);
        const int bytes = a->w * a->format->BytesPerPixel;
        for (int y = 0; y < a->h && out.empty(); ++y) {
            const auto* ra = static_cast<const Uint8*>(a->pixels) + static_cast<size_t>(y) * a->pitch;
            const auto* rb = static_cast<const Uint8*>(b->pixels) + static_cast<size_t>(y) * b->pitch;
            for (int x = 0; x < bytes; ++x) {
                if (ra[x] != rb[x]) {
                    out = fmt::format("first difference at pixel ({}, {})", x / a->format->BytesPerPixel, y);
                    break;
                }
            }
        }
        SDL_UnlockSurface(a);
        SDL_UnlockSurface(b);
    }
    if (a) SDL_FreeSurface(a);
    if (b) SDL_FreeSurface(b);
    return out;
}

using Shot = std::function<void(double)>;

struct Story {
    const char* name;
    std::vector<std::string> args;
    // Adds the commands to the script, and the shots through `shot(t)`.
    void (*script)(scenario::Script& s, const Shot& shot);
};

// Shots on `count` frames in a row from `t`.
void Frames(const Shot& shot, double t, int count) {
    for (int k = 0; k < count; ++k) shot(t + k * kFrame);
}

void ThroughTheScenes(scenario::Script& s, const Shot& shot) {
    const double h = scenario::kLoadingHold;
    Frames(shot, 0.2, 3);  // the loading screen
    Frames(shot, h + 0.2, 4);  // the guide
    s.At(h + 0.5, "tap clickPlay");
    Frames(shot, h + 0.7, 4);  // the title
    s.At(h + 0.8, "tap shopButton");
    Frames(shot, h + 1.0, 2);
    Frames(shot, h + 1.3, 3);
    s.At(h + 1.4, "tap backButton");
    s.At(h + 1.8, "tap startClick");
    Frames(shot, h + 1.9, 3);
    for (int i = 0; i < 10; ++i) s.At(h + 2.8 + 0.05 * i, "tap callButton");
    Frames(shot, h + 3.0, 6);
    for (int i = 0; i < 10; ++i) s.At(h + 3.5 + 0.05 * i, "tap uncallButton");
    Frames(shot, h + 3.75, 4);
    s.At(h + 4.1, "tap castButton");
    Frames(shot, h + 4.2, 6);
    s.At(h + 5.0, "tap pauseButton");
    Frames(shot, h + 5.2, 3);
    s.At(h + 5.4, "tap resumeButton");
    Frames(shot, h + 5.6, 3);
    for (double t = h + 6; t < h + 13.8; t += 0.25) shot(t);  // the death, birds tumbling, the result
    Frames(shot, h + 13.9, 3);
    s.At(h + 14, "tap continueButton");
    Frames(shot, h + 14.1, 4);  // the loading screen again
    Frames(shot, h + 16.5, 3);
}

void Autoplay(scenario::Script&, const Shot& shot) {
    for (double t = 2; t < 40; t += 0.5) shot(t);
    Frames(shot, 20.05, 8);
}

TEST(DirtyDrawing, EveryShotOfTheScenesDrawnInPartIsTheShotDrawnWhole) {
    const Story runs[] = {
        {"scenes", {"--seconds", "18.1"}, ThroughTheScenes},
        {"autoplay", {"--autoplay", "--seconds", "40.2"}, Autoplay},
    };
    for (const Story& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> names;
        const auto base = scenario::Workdir(std::string("dirty-") + run.name);
        for (const char* mode : {"whole", "part"}) {
            const fs::path dir = base / mode;
            fs::create_directories(dir);
            int n = 0;
            names.clear();
            scenario::Script script;
            run.script(script, [&](double t) {
                names.push_back(fmt::format("{:03}.png", n++));
                script.At(t, "shot " + (dir / names.back()).string());
            });
            const bool whole = std::string(mode) == "whole";
            if (whole) {
                setenv("FLOCKUP_FULL_REDRAW", "1", 1);
            } else {
                unsetenv("FLOCKUP_FULL_REDRAW");
            }
            const auto r = scenario::Play(dir, script.Text(), run.args);
            unsetenv("FLOCKUP_FULL_REDRAW");
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        for (const std::string& name : names) {
            EXPECT_EQ(Compare(base / "whole" / name, base / "part" / name), "") << name;
        }
    }
}

}  // namespace
