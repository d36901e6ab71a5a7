// Draws the game's SVG icon as PNG pictures of the sizes a browser asks of an installed page.
//   flockup_webicon ICON.svg OUT_DIR NAME=SIZE...     e.g. icon-192.png=192
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: flockup_webicon ICON.svg OUT_DIR NAME=SIZE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        const int size = eq == std::string::npos ? 0 : std::atoi(arg.c_str() + eq + 1);
        if (size <= 0 || size > 4096) {
            std::fprintf(stderr, "flockup_webicon: \"%s\" is not NAME=SIZE\n", arg.c_str());
            return 2;
        }
        SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
        SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
        if (in) SDL_RWclose(in);
        const std::string out = std::string(argv[2]) + "/" + arg.substr(0, eq);
        if (!picture || IMG_SavePNG(picture, out.c_str()) != 0) {
            std::fprintf(stderr, "flockup_webicon: %s: %s\n", out.c_str(), SDL_GetError());
            status = 1;
        }
        if (picture) SDL_FreeSurface(picture);
    }
    return status;
}
