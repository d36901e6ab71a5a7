// flockup_soundgen: synthesises the game's sound clips as 16-bit PCM mono WAV files.
//
//   flockup_soundgen <output folder> <clip name>...
//
// The build passes the clip names it expects (tools/soundgen/CMakeLists.txt); the generator makes
// exactly those and fails when the two lists differ, so neither can drift from the other. The same
// program always writes the same bytes.
#include "Clips.h"
#include "Wav.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

std::string KnownNames() {
    std::string names;
    for (const soundgen::ClipRecipe& clip : soundgen::AllClips()) {
        if (!names.empty()) names += ' ';
        names += clip.name;
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <clip name>...\nclips: %s\n", argv[0], KnownNames().c_str());
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::set<std::string> wanted;
    for (int i = 2; i < argc; ++i) wanted.insert(argv[i]);

    bool listsAgree = true;
    for (const std::string& name : wanted) {
        bool known = false;
        for (const soundgen::ClipRecipe& clip : soundgen::AllClips()) known = known || clip.name == name;
        if (!known) {
            std::fprintf(stderr, "soundgen: no recipe for the clip \"%s\"; the clips are: %s\n", name.c_str(),
                         KnownNames().c_str());
            listsAgree = false;
        }
    }
    for (const soundgen::ClipRecipe& clip : soundgen::AllClips()) {
        if (!wanted.count(std::string(clip.name))) {
            std::fprintf(stderr, "soundgen: the clip \"%.*s\" is not in the build's list; add it there\n",
                         static_cast<int>(clip.name.size()), clip.name.data());
            listsAgree = false;
        }
    }
    if (!listsAgree) return 2;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const soundgen::ClipRecipe& clip : soundgen::AllClips()) {
        const std::filesystem::path file = folder / (std::string(clip.name) + ".wav");
        std::string error;
        if (!soundgen::WriteFileAtomically(file, soundgen::EncodeWav(clip.make(), soundgen::kSampleRate), error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
