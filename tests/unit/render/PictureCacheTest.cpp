// The picture cache on disk: a picture kept is read back exactly; a file that does not hold the
// picture asked for is ignored and replaced; nothing is written through a link; the folder stays
// within its budget; a folder that cannot be made or written means no cache, said once. And the
// renderer: a second start draws the same pixels without rasterising.
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/render/PictureCache.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::PictureCache;
using engine::Renderer;
using engine::RenderSystem;

namespace {

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A picture of w × h whose every pixel differs from its neighbours, half of it see-through.
SDL_Surface* Pattern(int w, int h, std::uint32_t seed = 1) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = (seed * 2654435761u) ^ static_cast<std::uint32_t>(x * 40503 + y * 977);
    }
    return s;
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = test::RenderTmp(std::string("cache_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        _folder = _dir / "pictures";
        PictureCache::Open(_folder);
    }
    void TearDown() override { PictureCache::Close(); }

    static PictureCache::Key KeyFor(const std::string& source, int w, int h) {
        return PictureCache::KeyOf(source, w, h, SDL_PIXELFORMAT_RGB888);
    }
    // Writes the pattern under the key; the surface, the caller's to free.
    static SDL_Surface* Keep(const PictureCache::Key& key, std::uint32_t seed = 1) {
        SDL_Surface* s = Pattern(key.width, key.height, seed);
        PictureCache::Write(key, s);
        return s;
    }
    static bool ReadsBack(const PictureCache::Key& key, const SDL_Surface* want, const std::string& wantNotes = "") {
        std::string notes = "not read";
        SDL_Surface* got = PictureCache::Read(key, &notes);
        const bool same = got && SamePixels(got, want) && notes == wantNotes;
        if (got) SDL_FreeSurface(got);
        return same;
    }

    fs::path _dir, _folder;
};

TEST_F(PictureCacheTest, APictureKeptIsReadBackExactlyAndOnlyForItsOwnKey) {
    const auto key = KeyFor("<svg>one</svg>", 37, 21);  // rows of an odd length
    SDL_Surface* kept = Keep(key);
    EXPECT_TRUE(fs::is_regular_file(PictureCache::FileOf(key)));
    EXPECT_TRUE(ReadsBack(key, kept));
    EXPECT_EQ(PictureCache::stats().written, 1);
    EXPECT_EQ(PictureCache::stats().read, 1);

    // Another source, size or target format is another picture: nothing to read.
    for (const auto& other : {KeyFor("<svg>two</svg>", 37, 21), KeyFor("<svg>one</svg>", 38, 21),
                              KeyFor("<svg>one</svg>", 37, 22),
                              PictureCache::KeyOf("<svg>one</svg>", 37, 21, SDL_PIXELFORMAT_ARGB8888)}) {
        EXPECT_NE(PictureCache::FileOf(other), PictureCache::FileOf(key));
        EXPECT_EQ(PictureCache::Read(other), nullptr);
    }
    // Rows with a gap between them (as a line of text's picture has) read back without it; a key
    // without a size takes the picture's own.
    std::vector<std::uint32_t> padded(static_cast<size_t>(40 + 3) * 21);
    for (size_t i = 0; i < padded.size(); ++i) padded[i] = static_cast<std::uint32_t>(i * 2654435761u);
    SDL_Surface* gappy = SDL_CreateRGBSurfaceWithFormatFrom(padded.data(), 40, 21, 32, (40 + 3) * 4, SDL_PIXELFORMAT_ARGB8888);
    const auto text = KeyFor("a line of text", 0, 0);
    PictureCache::Write(text, gappy, "notes");
    EXPECT_TRUE(ReadsBack(text, gappy, "notes"));
    SDL_FreeSurface(gappy);
    // A surface that is not of the key's size is not kept.
    PictureCache::Write(KeyFor("<svg>three</svg>", 10, 10), kept);
    EXPECT_FALSE(fs::exists(PictureCache::FileOf(KeyFor("<svg>three</svg>", 10, 10))));
    SDL_FreeSurface(kept);
}

TEST_F(PictureCacheTest, AFileThatDoesNotHoldThePictureIsIgnoredAndReplaced) {
    const auto key = KeyFor("<svg>picture</svg>", 40, 30);
    const auto bigger = KeyFor("<svg>picture</svg>", 40, 31);
    SDL_Surface* want = Pattern(40, 30);
    SDL_Surface* other = Pattern(40, 31, 9);
    PictureCache::Write(bigger, other);
    const std::string biggerFile = Slurp(PictureCache::FileOf(bigger));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;  // the good file's name
    };
    const Case cases[] = {
        {"a pixel changed", [](const fs::path& f) { auto b = Slurp(f); b[b.size() / 2] ^= 0x10; Spit(f, b); }},
        {"the notes changed", [](const fs::path& f) { auto b = Slurp(f); b.back() ^= 1; Spit(f, b); }},
        {"the notes' length changed", [](const fs::path& f) { auto b = Slurp(f); b[56] = 4; Spit(f, b.substr(0, b.size() - 1)); }},
        {"cut short", [](const fs::path& f) { auto b = Slurp(f); Spit(f, b.substr(0, b.size() - 7)); }},
        {"only the header", [](const fs::path& f) { Spit(f, Slurp(f).substr(0, 72)); }},
        {"a byte too many", [](const fs::path& f) { Spit(f, Slurp(f) + "x"); }},
        {"empty", [](const fs::path& f) { Spit(f, ""); }},
        {"another version", [](const fs::path& f) { auto b = Slurp(f); b[8] = static_cast<char>(b[8] + 1); Spit(f, b); }},
        {"another magic", [](const fs::path& f) { auto b = Slurp(f); b[0] = 'X'; Spit(f, b); }},
        {"the header's source changed", [](const fs::path& f) { auto b = Slurp(f); b[33] ^= 4; Spit(f, b); }},
        {"the picture of another size under its name", [&](const fs::path& f) { Spit(f, biggerFile); }},
        {"a text file", [](const fs::path& f) { Spit(f, std::string(72 + 40 * 30 * 4 + 5, 'a')); }},
        {"a folder", [](const fs::path& f) { fs::remove(f); fs::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureCache::Write(key, want, "notes");
        ASSERT_TRUE(ReadsBack(key, want, "notes"));
        const fs::path file = PictureCache::FileOf(key);
        c.spoil(file);
        const long refused = PictureCache::stats().refused;
        EXPECT_EQ(PictureCache::Read(key), nullptr);
        EXPECT_EQ(PictureCache::stats().refused, refused + 1);
        if (fs::is_directory(file)) {
            fs::remove(file);  // not the cache's to remove; a picture written meanwhile is not kept
            continue;
        }
        // Rasterised again, it is kept in place of what was there.
        PictureCache::Write(key, want, "notes");
        EXPECT_TRUE(ReadsBack(key, want, "notes"));
    }
    EXPECT_TRUE(ReadsBack(bigger, other)) << "the other size stays as it was";
    SDL_FreeSurface(want);
    SDL_FreeSurface(other);
}

TEST_F(PictureCacheTest, NothingIsReadOrWrittenThroughALinkPlantedInTheFolder) {
    const auto key = KeyFor("<svg>linked</svg>", 16, 16);
    SDL_Surface* want = Pattern(16, 16);
    const fs::path outside = _dir / "outside.txt";
    Spit(outside, "not the cache's");
    fs::create_directories(_folder);
    // At the picture's name, and at the names of the temporaries this process would take next.
    const fs::path file = PictureCache::FileOf(key);
    fs::create_symlink(outside, file);
    for (int n = 1; n <= 3; ++n) {
        fs::create_symlink(outside, fs::path(file.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp"));
    }
    // A good picture behind a link is still not read.
    const fs::path elsewhere = _dir / "elsewhere.pixels";
    PictureCache::Write(key, want);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    fs::rename(file, elsewhere);
    fs::create_symlink(elsewhere, file);
    EXPECT_EQ(PictureCache::Read(key), nullptr);

    PictureCache::Write(key, want);
    EXPECT_EQ(Slurp(outside), "not the cache's");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "the link is replaced, not written through";
    EXPECT_TRUE(ReadsBack(key, want));
    SDL_FreeSurface(want);
}

TEST_F(PictureCacheTest, TheFolderKeepsWithinItsBudgetDroppingThePicturesUsedLeastRecently) {
    constexpr int kSide = 64;
    constexpr std::uint64_t kFile = 72 + 4 * kSide * kSide;
    PictureCache::Open(_folder, 3 * kFile);
    std::vector<PictureCache::Key> keys;
    std::vector<SDL_Surface*> kept;
    for (int i = 0; i < 3; ++i) {
        keys.push_back(KeyFor("<svg>" + std::to_string(i) + "</svg>", kSide, kSide));
        kept.push_back(Keep(keys.back(), static_cast<std::uint32_t>(i)));
        // File times differ from one picture to the next, however coarse the file system's clock.
        const struct timespec when[2] = {{1000 + i, 0}, {1000 + i, 0}};
        ::utimensat(AT_FDCWD, PictureCache::FileOf(keys.back()).c_str(), when, 0);
    }
    // A start later: the first picture is used, then a fourth is made.
    PictureCache::Open(_folder, 3 * kFile);
    EXPECT_TRUE(ReadsBack(keys[0], kept[0]));
    keys.push_back(KeyFor("<svg>3</svg>", kSide, kSide));
    kept.push_back(Keep(keys.back(), 3));
    EXPECT_EQ(PictureCache::stats().dropped, 1);
    EXPECT_TRUE(fs::exists(PictureCache::FileOf(keys[0]))) << "used most recently of the old ones";
    EXPECT_FALSE(fs::exists(PictureCache::FileOf(keys[1]))) << "used least recently";
    EXPECT_TRUE(fs::exists(PictureCache::FileOf(keys[2])));
    EXPECT_TRUE(ReadsBack(keys[3], kept[3]));
    // A picture larger than the whole budget is not kept.
    SDL_Surface* huge = Pattern(kSide * 2, kSide * 2);
    PictureCache::Write(KeyFor("<svg>huge</svg>", kSide * 2, kSide * 2), huge);
    EXPECT_FALSE(fs::exists(PictureCache::FileOf(KeyFor("<svg>huge</svg>", kSide * 2, kSide * 2))));
    SDL_FreeSurface(huge);
    for (SDL_Surface* s : kept) SDL_FreeSurface(s);
    // Files that are not pictures are not the cache's: they stay, whatever the budget.
    Spit(_folder / "notes.txt", std::string(10 * kFile, 'n'));
    PictureCache::Open(_folder, 3 * kFile);
    SDL_FreeSurface(Keep(KeyFor("<svg>4</svg>", kSide, kSide)));
    EXPECT_TRUE(fs::exists(_folder / "notes.txt"));
}

TEST_F(PictureCacheTest, UnfinishedWritesOfAnEarlierRunAreRemovedAndRecentOnesLeft) {
    const auto key = KeyFor("<svg>x</svg>", 8, 8);
    fs::create_directories(_folder);
    const fs::path old = _folder / "00000000000000aa.pixels.99999-1.tmp";
    const fs::path recent = _folder / "00000000000000bb.pixels.99998-1.tmp";  // another copy writing now
    Spit(old, "half a picture");
    Spit(recent, "half a picture");
    const struct timespec longAgo[2] = {{1000, 0}, {1000, 0}};
    ::utimensat(AT_FDCWD, old.c_str(), longAgo, 0);
    SDL_Surface* s = Keep(key);
    SDL_FreeSurface(s);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent));
}

TEST_F(PictureCacheTest, AFolderThatCannotBeMadeOrWrittenMeansNoCacheSaidOnce) {
    // Something else stands where the folder should be.
    const fs::path blocked = _dir / "file";
    Spit(blocked, "x");
    {
        engine::ScopedLogCapture log;
        PictureCache::Open(blocked / "pictures");
        EXPECT_FALSE(PictureCache::isOpen());
        EXPECT_EQ(log.Count("picture cache"), 1);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
        const auto key = KeyFor("<svg/>", 4, 4);
        SDL_Surface* s = Keep(key);
        EXPECT_EQ(PictureCache::Read(key), nullptr);
        SDL_FreeSurface(s);
    }
    // A folder whose files cannot be written (no space for them): pictures already there are read,
    // none are written, and that is said once.
    PictureCache::Open(_folder);
    const auto there = KeyFor("<svg>there</svg>", 16, 16);
    SDL_Surface* kept = Keep(there);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        engine::ScopedLogCapture log;
        for (int i = 0; i < 3; ++i) {
            SDL_Surface* s = Keep(KeyFor("<svg>new" + std::to_string(i) + "</svg>", 16, 16));
            SDL_FreeSurface(s);
        }
        EXPECT_TRUE(ReadsBack(there, kept));
        EXPECT_EQ(log.Count("picture cache"), 1);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(PictureCache::stats().written, 1);
    for (const auto& entry : fs::directory_iterator(_folder)) {
        EXPECT_EQ(entry.path().extension(), ".pixels") << "no temporary left: " << entry.path();
    }
    SDL_FreeSurface(kept);
}

// The renderer with the cache: the same frame, drawn in a second start, with no picture rasterised.
class CachedDrawTest : public test::RenderTest {
protected:
    void TearDown() override {
        test::RenderTest::TearDown();
        PictureCache::Close();
    }
    // Opens a fresh target (a new start), draws the sprites, returns the frame's pixels.
    std::vector<engine::Color> Start() {
        EXPECT_TRUE(Offscreen(320, 180));
        RenderSystem::DrawFrameNow();
        std::vector<engine::Color> out;
        for (int y = 0; y < 180; y += 3) {
            for (int x = 0; x < 320; x += 3) out.push_back(Renderer::Get().ReadPixel(x, y));
        }
        return out;
    }
};

TEST_F(CachedDrawTest, ASecondStartDrawsTheSamePicturesWithoutRasterisingThem) {
    PictureCache::Open(_assets / "cache");
    WriteSprite("round", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"30\">"
                         "<ellipse cx=\"25\" cy=\"15\" rx=\"24\" ry=\"14\" fill=\"#3080f0\" fill-opacity=\"0.7\"/></svg>");
    MakeCamera({0, 0});
    MakeSprite("Round", "round", {-1, 0, 0}, {2.5f, 1.5f});
    MakeSprite("Red", "red", {1.5f, 0.5f, 0}, {1, 1}, 1);
    const auto first = Start();
    EXPECT_EQ(Renderer::Get().stats().vectorRasters, 2);
    EXPECT_EQ(PictureCache::stats().written, 2);

    const auto second = Start();
    EXPECT_EQ(Renderer::Get().stats().vectorRasters, 0);
    EXPECT_EQ(Renderer::Get().stats().spriteRasters, 2) << "the pictures are made, from the disk";
    EXPECT_EQ(PictureCache::stats().read, 2);
    EXPECT_TRUE(first == second) << "the same pixels";

    // The same file changed: its picture is made anew, not read.
    WriteSprite("red", test::SquareSvg("#00ff00"));
    Start();
    EXPECT_EQ(Renderer::Get().stats().vectorRasters, 1);

    // Without the cache the frame is the same.
    PictureCache::Close();
    WriteSprite("red", test::SquareSvg("#ff0000"));
    EXPECT_TRUE(Start() == first);
    EXPECT_EQ(Renderer::Get().stats().vectorRasters, 2);
}

}  // namespace

namespace {

// A bar drawn wider and wider at one height (a level's progress): past the width at which its
// height limits the rasteriser's scale, every width is stretched from the one picture the
// rasteriser makes at that scale, pixel for pixel what a picture rasterised for the width gives.
class RasterReuseTest : public test::RenderTest {};

TEST_F(RasterReuseTest, WidthsOfOneScaleAreStretchedFromOneRasterisedPicture) {
    WriteSprite("bar", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"48\">"
                       "<rect x=\"4\" y=\"4\" width=\"392\" height=\"40\" rx=\"20\" fill=\"#38b000\" stroke=\"#2b2d42\" "
                       "stroke-width=\"5\"/><path d=\"M40,40 L60,8\" stroke=\"#fff\" stroke-width=\"8\"/></svg>");
    const engine::SpritePtr bar = engine::Sprites::Load("Sprite/bar");
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->wholePixelSize);
    Renderer& r = Renderer::Get();
    // Drawn alone, each in a fresh renderer: the pixels of a picture rasterised for its own width.
    const auto drawn = [&](int w) {
        r.Clear({20, 30, 40, 255});
        r.DrawTexture(r.SpriteTexture(*bar, w, 20), {0, 0, static_cast<float>(w), 20});
        std::vector<engine::Color> out;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < w; ++x) out.push_back(r.ReadPixel(x, y));
        }
        return out;
    };
    std::vector<std::vector<engine::Color>> alone;
    const int widths[] = {167, 168, 200, 333, 560};  // 20 / 48 of 400 is 166.7: the height limits from 167 on
    for (const int w : widths) {
        ASSERT_TRUE(Offscreen(600, 40));
        alone.push_back(drawn(w));
    }
    ASSERT_TRUE(Offscreen(600, 40));
    for (size_t i = 0; i < std::size(widths); ++i) EXPECT_TRUE(drawn(widths[i]) == alone[i]) << widths[i];
    EXPECT_EQ(r.stats().vectorRasters, 1);
    EXPECT_EQ(r.stats().spriteRasters, static_cast<long>(std::size(widths)));

    // Narrower, the width limits the scale: each width is its own picture.
    for (const int w : {100, 101, 102}) drawn(w);
    EXPECT_EQ(r.stats().vectorRasters, 4);
}

}  // namespace
