// The sprite pictures under assets/Sprite: every path the game loads has its picture, and every SVG
// keeps to what our rasteriser (SDL2_image's SVG loader) draws, so nothing comes out grey, blank or cut.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder is found from this source file's own path, three levels up from tests/unit/art, so
// the tests need the source tree on disk when they run. weakly_canonical accepts a path that does
// not exist, which leaves a missing folder to the tests' own assertions.
fs::path SpriteDir() {
    return fs::weakly_canonical(fs::path(__FILE__).parent_path() / "../../../assets/Sprite");
}

std::string Num(int i) { return std::to_string(i); }

// Every resource path (under Sprite/, without extension) that the game loads.
std::vector<std::string> Catalog() {
    // The list is written by hand, so a resource added to or dropped from the game must be changed
    // here too. Each n in the first loop gives seven paths: one shop icon, four flying frames,
    // "dead" and "called", which makes 56 for the eight skins.
    std::vector<std::string> c;
    for (int n = 1; n <= 8; ++n) {
        c.push_back("birds/mid" + Num(n));
        for (int f = 0; f < 4; ++f) c.push_back("skins/" + Num(n) + "/fly" + Num(f));
        c.push_back("skins/" + Num(n) + "/dead");
        c.push_back("skins/" + Num(n) + "/called");
    }
    for (int k = 1; k <= 3; ++k)
        for (int f = 0; f < 4; ++f) c.push_back("caged/bird" + Num(k) + "_" + Num(f));
    for (int k = 1; k <= 4; ++k) {
        c.push_back("caged/cage" + Num(k));
        c.push_back("caged/burst" + Num(k));
    }
    c.push_back("caged/extra2");
    c.push_back("caged/extra3");
    for (int k = 1; k <= 3; ++k) {
        c.push_back("obstacles/thunder" + Num(k));
        c.push_back("obstacles/balloon" + Num(k));
    }
    for (const char* s : {"coin", "spark", "lightning", "puff", "alarm"}) c.push_back(std::string("fx/") + s);
    for (const char* s : {"sky", "far", "near", "start", "end"}) c.push_back(std::string("bg/") + s);
    for (const char* s : {"panel", "panel_dark", "button", "button_green", "button_red", "button_round", "icon_call",
                          "icon_uncall", "icon_cast", "icon_shop", "icon_play", "icon_back", "icon_quit", "icon_video",
                          "icon_sound", "icon_vibrate", "icon_close", "icon_next", "toggle_on", "toggle_off",
                          "badge_gold", "badge_video", "badge_have", "lock", "coin_small", "bar_bg", "bar_fill",
                          "skill_ring", "skill_fill", "title_logo", "msgbox", "toast", "hand"})
        c.push_back(std::string("ui/") + s);
    for (const char* s : {"a0", "a1", "a2", "b0", "b1", "b2"}) c.push_back(std::string("guide/") + s);
    c.push_back("loading/bg");
    c.push_back("loading/logo");
    c.push_back("icon");
    return c;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// which RootSize then turns down with "no <svg> element".
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> AllSvgs() {
    std::vector<fs::path> files;
    // The recursive iterator throws on a missing folder; an empty list instead lets the callers'
    // check for emptiness fail with a readable message.
    if (!fs::is_directory(SpriteDir())) return files;
    for (const auto& e : fs::recursive_directory_iterator(SpriteDir()))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the failure output in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Rel(const fs::path& file) { return fs::relative(file, SpriteDir()).generic_string(); }

// viewBox holds min-x, min-y, width and height in that order, so only elements 2 and 3 have to be
// positive.
struct SvgSize {
    double width = 0, height = 0;
    double viewBox[4] = {0, 0, 0, 0};
};

std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
    // The whitespace in front of the name stops a match on the tail of a longer one: asking for
    // "width" does not find stroke-width="2". Only double-quoted values are recognised, and the
    // name goes into the pattern unescaped, so it must hold no regex characters.
    const std::regex re("\\s" + name + "\\s*=\\s*\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return std::nullopt;
    return m[1].str();
}

// The root element's own size; the reason as text when it is missing or not positive.
std::optional<SvgSize> RootSize(const std::string& svg, std::string& why) {
    const size_t open = svg.find("<svg");
    if (open == std::string::npos) {
        why = "no <svg> element";
        return std::nullopt;
    }
    const size_t close = svg.find('>', open);
    // The text is cut at the first '>' so that a width or height on a child element is never taken
    // for the root's.
    const std::string tag = svg.substr(open, close == std::string::npos ? std::string::npos : close - open);
    SvgSize size;
    const auto w = Attribute(tag, "width"), h = Attribute(tag, "height"), vb = Attribute(tag, "viewBox");
    if (!w || !h || !vb) {
        why = "the root needs width, height and viewBox";
        return std::nullopt;
    }
    // atof reads the leading number and ignores what follows, so "10px" gives 10. Text with no
    // number gives 0, which the check for positive sizes below rejects.
    size.width = std::atof(w->c_str());
    size.height = std::atof(h->c_str());
    std::string numbers = *vb;
    // A viewBox may separate its numbers with commas or spaces; "0,0,10,10" becomes "0 0 10 10"
    // for the stream to read.
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream v(numbers);
    for (double& x : size.viewBox) v >> x;
    // A failed read leaves the stream in its failed state, so a viewBox with fewer than four
    // numbers is caught here by !v.
    if (!v || size.width <= 0 || size.height <= 0 || size.viewBox[2] <= 0 || size.viewBox[3] <= 0) {
        why = "width, height and viewBox must be positive numbers";
        return std::nullopt;
    }
    return size;
}

bool PlainColour(std::string v) {
    v.erase(0, v.find_first_not_of(" \t"));
    // For a blank value the first erase has already emptied the string; npos + 1 then wraps to 0,
    // which is still a valid position to erase from. The empty result matches no pattern and
    // counts as not plain.
    v.erase(v.find_last_not_of(" \t") + 1);
    static const std::regex ok("none|#[0-9a-fA-F]{3}|#[0-9a-fA-F]{6}|url\\(#[A-Za-z0-9_-]+\\)");
    // The whole value must match, so "#ff00" with its four digits fails, as do names and rgb(...).
    // A url(#g) passes on its form alone, without a look at whether a gradient of that id exists.
    return std::regex_match(v, ok);
}

// What in this SVG the rasteriser would draw wrong or not at all; empty when it is all fine.
std::vector<std::string> Problems(const std::string& svg) {
    // Problems are gathered rather than returned at the first one, so a single run shows all there
    // is to mend in a picture.
    std::vector<std::string> problems;
    std::string why;
    if (!RootSize(svg, why)) problems.push_back(why);
    // This is a plain text search over the whole file, so a word such as "filter" inside an id or
    // an XML comment is flagged too. It covers both the element and the attribute that refers to
    // it, and adds one entry per word however often that word occurs.
    for (const char* bad : {"<text", "<use", "clip-path", "<clipPath", "filter", "<mask", "<image", "<style",
                            "<pattern", "<symbol"})
        if (svg.find(bad) != std::string::npos) problems.push_back(std::string("uses ") + bad);
    // The name must be followed directly by '=', so stroke-width and fill-opacity are not read as
    // colours.
    static const std::regex colourAttr("\\s(fill|stroke|stop-color|color)\\s*=\\s*\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), colourAttr); it != std::sregex_iterator(); ++it)
        if (!PlainColour((*it)[2].str())) problems.push_back("colour \"" + (*it)[2].str() + "\" is not hex");
    static const std::regex style("\\sstyle\\s*=\\s*\"([^\"]*)\"");
    static const std::regex decl("(fill|stroke|stop-color|color)\\s*:\\s*([^;]*)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), style); it != std::sregex_iterator(); ++it) {
        // The body needs a variable of its own because the regex iterators below keep pointing
        // into the string; a temporary would be gone while they still read it.
        const std::string body = (*it)[1].str();
        for (auto d = std::sregex_iterator(body.begin(), body.end(), decl); d != std::sregex_iterator(); ++d)
            if (!PlainColour((*d)[2].str())) problems.push_back("colour \"" + (*d)[2].str() + "\" is not hex");
    }
    // A gradient in unitless fractions of the shape's box comes out flat.
    static const std::regex gradient("<(linearGradient|radialGradient)\\b[^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), gradient); it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[0].str();
        if (tag.find("userSpaceOnUse") != std::string::npos) continue;
        for (const char* a : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
            // An absent attribute is accepted. A present one needs a percent sign even when it is
            // zero: x1="0" y1="0" x2="0" y2="1" adds four problems, while "0%" and "100%" add
            // none.
            const auto v = Attribute(tag, a);
            if (v && v->find('%') == std::string::npos)
                problems.push_back(std::string("gradient ") + a + " needs % or userSpaceOnUse");
        }
    }
    return problems;
}

// Each item starts on a new line, so the text can follow straight after a heading; an empty list
// adds nothing to the message.
std::string Join(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& i : items) s += "\n  " + i;
    return s;
}

// greyOnly starts true and only an opaque coloured pixel clears it, so a picture with no opaque
// pixel at all counts as grey as well.
struct Raster {
    int width = 0, height = 0;
    double opaqueShare = 0;   // pixels with alpha >= 128
    bool greyOnly = true;     // every opaque pixel has r == g == b
};

// The size is a request: the loader keeps the picture's shape, so the result carries the size
// really made. Every failure returns nullopt after releasing what was opened or allocated up to
// then.
std::optional<Raster> Rasterise(const fs::path& file, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, w, h);
    // The loader leaves the stream open, so it is closed here, ahead of the null check, to cover
    // success and failure alike.
    SDL_RWclose(rw);
    if (!loaded) return std::nullopt;
    // RGBA32 puts the bytes in memory as r, g, b, a on either byte order, which is what lets the
    // loop below index p[0] to p[3].
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    Raster r;
    r.width = s->w;
    r.height = s->h;
    long opaque = 0;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond 4 * w.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + 4 * x;
            // Pixels less than half opaque, such as soft edges, count neither towards the share
            // nor towards the colour test.
            if (p[3] < 128) continue;
            ++opaque;
            if (p[0] != p[1] || p[1] != p[2]) r.greyOnly = false;
        }
    }
    SDL_UnlockSurface(s);
    r.opaqueShare = s->w * s->h > 0 ? static_cast<double>(opaque) / (s->w * s->h) : 0;
    SDL_FreeSurface(s);
    return r;
}

TEST(SpriteCatalog, EveryPathTheGameLoadsHasItsPicture) {
    std::vector<std::string> missing;
    for (const auto& p : Catalog())
        if (!fs::is_regular_file(SpriteDir() / (p + ".svg"))) missing.push_back(p);
    EXPECT_TRUE(missing.empty()) << "missing under " << SpriteDir() << ":" << Join(missing);
}

// The game preloads everything in Sprite/birds as the shop icons; anything else there would be taken for one.
TEST(SpriteCatalog, BirdsFolderHoldsOnlyTheShopIcons) {
    std::vector<std::string> strays;
    const fs::path dir = SpriteDir() / "birds";
    // Iterating a folder that does not exist would throw, so the test stops here first.
    ASSERT_TRUE(fs::is_directory(dir));
    static const std::regex icon("mid[1-8]\\.svg");
    for (const auto& e : fs::directory_iterator(dir))
        if (!std::regex_match(e.path().filename().string(), icon)) strays.push_back(e.path().filename().string());
    EXPECT_TRUE(strays.empty()) << Join(strays);
}

// The frames of one animation, and a bird's dead look, share one size so the picture never jumps.
TEST(SpriteCatalog, FramesOfOneAnimationShareOneSize) {
    // Each entry is compared within itself only. extra2 and extra3 stand in all three caged sets,
    // which in effect ties those birds to one common size. A skin's "called" picture is in no set
    // and may differ.
    std::map<std::string, std::vector<std::string>> sets;
    for (int n = 1; n <= 8; ++n)
        sets["skin " + Num(n)] = {"skins/" + Num(n) + "/fly0", "skins/" + Num(n) + "/fly1", "skins/" + Num(n) + "/fly2",
                                  "skins/" + Num(n) + "/fly3", "skins/" + Num(n) + "/dead"};
    for (int k = 1; k <= 3; ++k)
        sets["caged bird " + Num(k)] = {"caged/bird" + Num(k) + "_0", "caged/bird" + Num(k) + "_1",
                                        "caged/bird" + Num(k) + "_2", "caged/bird" + Num(k) + "_3", "caged/extra2",
                                        "caged/extra3"};
    sets["guide"] = {"guide/a0", "guide/a1", "guide/a2", "guide/b0", "guide/b1", "guide/b2"};
    sets["shop icons"] = {"birds/mid1", "birds/mid2", "birds/mid3", "birds/mid4",
                          "birds/mid5", "birds/mid6", "birds/mid7", "birds/mid8"};
    for (const auto& [name, files] : sets) {
        SCOPED_TRACE(name);
        std::optional<std::pair<double, double>> first;
        for (const auto& f : files) {
            std::string why;
            const auto size = RootSize(ReadAll(SpriteDir() / (f + ".svg")), why);
            ASSERT_TRUE(size) << f << ": " << why;
            // The first file of a set fixes the size for the rest. It is the root's width and
            // height that are compared, not the viewBox.
            if (!first) first = std::make_pair(size->width, size->height);
            EXPECT_EQ(*first, std::make_pair(size->width, size->height)) << f;
        }
    }
}

TEST(SvgChecks, FlagWhatTheRasteriserCannotDraw) {
    const std::string head = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)~";
    struct Case {
        const char* what;
        std::string svg;
        bool fine;
    };
    // The raw strings use ~ as a delimiter because values like url(#g) followed by a quote contain
    // the very characters that would end a plain raw string.
    const std::vector<Case> cases = {
        {"hex colours, none and a gradient", head + R"~(<circle fill="#ff0000" stroke="none"/><path fill="url(#g)" stroke="#abc"/></svg>)~", true},
        {"a named colour", head + R"~(<circle fill="red"/></svg>)~", false},
        {"a named colour in a style", head + R"~(<circle style="fill: gold"/></svg>)~", false},
        {"a named stop colour", head + R"~(<stop offset="0%" stop-color="white"/></svg>)~", false},
        {"text", head + R"~(<text x="1">A</text></svg>)~", false},
        {"use", head + R"~(<use href="#a"/></svg>)~", false},
        {"a clip path", head + R"~(<g clip-path="url(#c)"/></svg>)~", false},
        {"a filter", head + R"~(<g filter="url(#f)"/></svg>)~", false},
        {"a gradient in fractions", head + R"~(<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"/></svg>)~", false},
        {"a gradient in percent", head + R"~(<linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"/></svg>)~", true},
        {"a gradient in user space", head + R"~(<radialGradient id="g" cx="5" cy="5" r="5" gradientUnits="userSpaceOnUse"/></svg>)~", true},
        {"no viewBox", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"></svg>)~", false},
        {"no size", R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"></svg>)~", false},
        {"a zero size", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="10" viewBox="0 0 10 10"></svg>)~", false},
    };
    // Only the presence of a problem is compared, not which one, so a bad case should hold one
    // kind of mistake; a second would hide a check that stopped working.
    for (const auto& c : cases) EXPECT_EQ(c.fine, Problems(c.svg).empty()) << c.what << Join(Problems(c.svg));
}

TEST(SpriteFiles, EverySvgUsesOnlyWhatTheRasteriserDraws) {
    const auto files = AllSvgs();
    // Without this check an empty list would let the loop run zero times and the test pass.
    ASSERT_FALSE(files.empty()) << "no pictures under " << SpriteDir();
    for (const auto& f : files) {
        const auto problems = Problems(ReadAll(f));
        EXPECT_TRUE(problems.empty()) << Rel(f) << ":" << Join(problems);
    }
}

TEST(SpriteFiles, EverySvgRasterisesToAVisibleColourPicture) {
    const auto files = AllSvgs();
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(Rel(f));
        std::string why;
        const auto size = RootSize(ReadAll(f), why);
        ASSERT_TRUE(size) << why;
        // at most 512 pixels on the longer side, as the game asks for a size on screen
        const double scale = std::min(1.0, 512.0 / std::max(size->width, size->height));
        // A 1024 x 512 picture gets scale 0.5 and is drawn at 512 x 256, while a 100 x 50 one
        // keeps its size. The lower limit of 1 matters for thin pictures: 2000 x 2 scales to a
        // height of 0.512, which would truncate to 0.
        const int w = std::max(1, static_cast<int>(size->width * scale));
        const int h = std::max(1, static_cast<int>(size->height * scale));
        const auto r = Rasterise(f, w, h);
        ASSERT_TRUE(r) << IMG_GetError();
        // the picture fills the size asked for, give or take the rounding of its scale
        EXPECT_NEAR(r->width, w, 1 + 0.01 * w);
        EXPECT_NEAR(r->height, h, 1 + 0.01 * h);
        EXPECT_GT(r->opaqueShare, 0.03) << "hardly anything is drawn";
        // One opaque pixel with unequal channels is enough to pass, but a picture drawn purely in
        // greys on purpose would fail here.
        EXPECT_FALSE(r->greyOnly) << "nothing but grey: a colour the rasteriser does not know?";
    }
}

}  // namespace

namespace {

// A full-screen picture as the renderer makes it for a screen of w × h: the rasteriser asked for
// that size (it keeps the picture's shape), then stretched linearly onto the whole screen.
SDL_Surface* AsOnScreen(const fs::path& file, int w, int h) {
    // The caller owns the returned surface and must free it; nullptr means that a step failed.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // This returns both a failed conversion, as null, and a picture that already has the screen's
    // exact size. Otherwise it is stretched: a square picture asked for at 1920 x 1080 comes back
    // as 1080 x 1080 and has to be widened.
    if (!rgba || (rgba->w == w && rgba->h == h)) return rgba;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Both surfaces are RGBA32, since the stretch needs source and target in the same 32-bit
    // format. If it fails, the half-made target is freed and null is returned; the source is freed
    // either way.
    if (out && SDL_SoftStretchLinear(rgba, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(rgba);
    return out;
}

struct Pixel {
    int r, g, b, a;
    // The sum runs from 0 to 765 and leaves alpha out, so see-through pixels need a check of their
    // own.
    int Brightness() const { return r + g + b; }
};

// The surface must be RGBA32, and x and y must lie inside it, as nothing here checks them.
Pixel At(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// The loading screen's picture covers the whole screen: at every screen shape its edges are as solid
// and as bright as what lies just inside them, with no dark seam along the right or the bottom.
TEST(SpriteFiles, TheLoadingScreenIsSolidToItsVeryEdgesAtEveryScreenSize) {
    const fs::path file = SpriteDir() / "loading/bg.svg";
    ASSERT_TRUE(fs::exists(file)) << file;
    struct Screen {
        int w, h;
    };
    // The shapes run from square to 21:9, so the picture is stretched by different amounts and in
    // different directions.
    const Screen screens[] = {{1920, 1080}, {2520, 1080}, {1440, 1080}, {1280, 720}, {1366, 768},
                              {844, 390},   {2532, 1170}, {800, 600},   {1000, 1000}};
    constexpr int kInside = 8;  // pixels in from the edge
    for (const Screen& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.w << " x " << screen.h);
        SDL_Surface* s = AsOnScreen(file, screen.w, screen.h);
        ASSERT_TRUE(s) << IMG_GetError();
        SDL_LockSurface(s);
        int seams = 0;
        for (int y = 0; y < s->h; y += 4) {
            // On a screen 1920 wide this compares column 1919 with column 1911 of the same row;
            // every fourth row is enough to meet a seam that runs along the edge.
            const Pixel edge = At(s, s->w - 1, y), inside = At(s, s->w - 1 - kInside, y);
            // The conditional covers the whole || expression. An edge may be up to a tenth darker,
            // worked out in integers: with 300 inside, 270 passes (2700 < 2700 is false) and 269
            // counts as a seam.
            seams += edge.a < 255 || edge.Brightness() * 10 < inside.Brightness() * 9 ? 1 : 0;
        }
        for (int x = 0; x < s->w; x += 4) {
            const Pixel edge = At(s, x, s->h - 1), inside = At(s, x, s->h - 1 - kInside);
            seams += edge.a < 255 || edge.Brightness() * 10 < inside.Brightness() * 9 ? 1 : 0;
        }
        SDL_UnlockSurface(s);
        // The surface is released before the expectation and once per screen size, so the loop
        // holds one at a time.
        SDL_FreeSurface(s);
        EXPECT_EQ(seams, 0) << "edge pixels see-through or darker than just inside";
    }
}
