// flockup_pngdiff: how far apart two pictures of the same size are, for comparing screenshots
// before and after a change to the drawing.
//
//   flockup_pngdiff A.png B.png [TOLERANCE [DIFF.png]]
//
// Prints the pixels that differ at all, those that differ by more than TOLERANCE (default 16) in
// some channel, the largest difference of a channel and the mean difference over all channels.
// Exit status 0 when no pixel is beyond the tolerance, 1 when some are, 2 when the pictures cannot
// be compared. DIFF.png, when named, shows B with the pixels beyond the tolerance in magenta.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>

namespace {
SDL_Surface* Load(const char* file) {
    SDL_Surface* raw = IMG_Load(file);
    if (!raw) {
        std::fprintf(stderr, "pngdiff: cannot read %s: %s\n", file, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* out = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s A.png B.png [TOLERANCE]\n", argv[0]);
        return 2;
    }
    const int tolerance = argc > 3 ? std::atoi(argv[3]) : 16;
    SDL_Surface* a = Load(argv[1]);
    SDL_Surface* b = Load(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "pngdiff: sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        return 2;
    }
    long differ = 0, beyond = 0;
    int largest = 0;
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            if (ra[x] == rb[x]) continue;
            ++differ;
            int most = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(static_cast<int>((ra[x] >> shift) & 0xff) - static_cast<int>((rb[x] >> shift) & 0xff));
                sum += d;
                if (d > most) most = d;
            }
            if (most > largest) largest = most;
            if (most > tolerance) {
                ++beyond;
                if (argc > 4) const_cast<std::uint32_t*>(rb)[x] = 0xffff00ff;
            }
        }
    }
    const double pixels = static_cast<double>(a->w) * a->h;
    std::printf("%s: %ld of %.0f pixels differ (%.2f %%), %ld by more than %d (%.3f %%), largest %d, mean %.4f\n",
                argv[2], differ, pixels, 100.0 * differ / pixels, beyond, tolerance, 100.0 * beyond / pixels, largest,
                sum / (pixels * 4));
    if (argc > 4 && IMG_SavePNG(b, argv[4]) != 0) std::fprintf(stderr, "pngdiff: cannot write %s\n", argv[4]);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return beyond > 0 ? 1 : 0;
}
