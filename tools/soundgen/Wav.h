#pragma once
// Writing a signal as a 16-bit PCM mono WAV file.
#include "Synth.h"

#include <filesystem>
#include <string>

namespace soundgen {

// The bytes of a canonical 44-byte-header RIFF/WAVE file holding `s`, rounded to 16 bits (values
// past full scale are clamped, which the clips never reach).
std::string EncodeWav(const Samples& s, int sampleRate);
// Writes the file next to `path` first and renames it into place, so an interrupted build never
// leaves a cut-off clip. False, with the reason in `error`, when it cannot.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace soundgen
