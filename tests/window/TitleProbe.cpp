// Checks a screenshot of the title screen by a few probe colours: the picture is not blank, the
// sky at the top is blue, and the start button below the middle is green. Positions are shares of
// the picture's width and height, so any 16:9 window size will do.
//
//   flockup_window_probe SHOT.png
//
// Prints every probe; exits 0 when all hold, 1 when one does not, 2 when the file cannot be read.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* s, double fx, double fy) {
    const int x = static_cast<int>(fx * (s->w - 1));
    const int y = static_cast<int>(fy * (s->h - 1));
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r, g, b};
}

bool IsSky(Rgb c) { return c.b >= 170 && c.b > c.r + 40 && c.g > c.r; }
bool IsGreen(Rgb c) { return c.g >= 140 && c.g > c.r + 60 && c.g > c.b - 20; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flockup_window_probe SHOT.png\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], IMG_GetError());
        return 2;
    }
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!shot) {
        std::fprintf(stderr, "cannot convert %s: %s\n", argv[1], SDL_GetError());
        return 2;
    }
    bool ok = true;
    std::printf("shot %d x %d\n", shot->w, shot->h);
    if (shot->w < 320 || shot->h < 180) {
        std::printf("FAIL: the shot is smaller than any window the game opens\n");
        ok = false;
    }

    // Not blank: most of a coarse grid is neither black nor one single colour.
    int dark = 0, samples = 0, same = 0;
    const Rgb first = PixelAt(shot, 0.05, 0.05);
    for (int i = 1; i < 20; ++i) {
        for (int j = 1; j < 20; ++j) {
            const Rgb c = PixelAt(shot, i / 20.0, j / 20.0);
            ++samples;
            if (c.r + c.g + c.b < 30) ++dark;
            if (c.r == first.r && c.g == first.g && c.b == first.b) ++same;
        }
    }
    std::printf("grid: %d of %d samples black, %d like the first\n", dark, samples, same);
    if (dark * 2 > samples || same == samples) {
        std::printf("FAIL: the shot is blank\n");
        ok = false;
    }

    const struct {
        const char* what;
        double x, y;
        bool (*holds)(Rgb);
    } probes[] = {
        {"sky at the top", 0.5, 0.02, IsSky},
        {"sky at the top left", 0.3, 0.02, IsSky},
        {"sky at the top right", 0.7, 0.02, IsSky},
        {"start button", 0.43, 0.80, IsGreen},
    };
    for (const auto& p : probes) {
        const Rgb c = PixelAt(shot, p.x, p.y);
        const bool holds = p.holds(c);
        std::printf("%s at (%.2f, %.2f): %d %d %d %s\n", p.what, p.x, p.y, c.r, c.g, c.b, holds ? "ok" : "FAIL");
        ok = ok && holds;
    }
    SDL_FreeSurface(shot);
    return ok ? 0 : 1;
}
