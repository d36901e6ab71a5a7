/*
 * Loads a whole file into memory, checks the RIFF/WAVE header, then walks the chunks in file
 * order, each an 8-byte header followed by its body. The format chunk must come before the data
 * chunk, because the sample check uses the channel count and sample width read from it. Chunks
 * with other ids are stepped over. A failed check returns nothing and puts a reason in `error`; on
 * success `error` is left as the caller passed it.
 */
#pragma once
// Reads a RIFF/WAVE file strictly enough to tell whether a player will take it: the chunks must
// fit the file, the format must be 16-bit PCM, and the samples come back as they are stored.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct WavFile {
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;  // interleaved, as stored

    double Seconds() const {
        // samples counts the channels separately, so it is divided by channels as well as by rate:
        // 88200 samples in 2 channels at 44100 Hz last 1.0 second. A default-constructed WavFile
        // gives 0.0 instead of dividing by zero.
        return channels > 0 && sampleRate > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
    }

    // The file's format and samples, or nothing with the reason in `error`.
    static std::optional<WavFile> Read(const std::filesystem::path& path, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot open " + path.string();
            return std::nullopt;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // WAVE numbers are little-endian. The cast to uint8_t comes first because char may be
        // signed, and a byte of 0x80 or more would then spread its sign over the higher bits.
        // Bytes 0x44 0xAC give 0xAC44, which is 44100.
        const auto u16 = [&](size_t at) {
            return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
        };
        const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
        if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
            error = "not a RIFF/WAVE file";
            return std::nullopt;
        }
        // The stored size leaves out the first 8 bytes, so a file of 144 bytes must hold 136 here.
        if (u32(4) + 8 != bytes.size()) {
            error = "the RIFF size does not match the file size";
            return std::nullopt;
        }
        WavFile wav;
        bool haveFormat = false;
        bool haveData = false;
        size_t at = 12;
        while (at + 8 <= bytes.size()) {
            const std::string id = bytes.substr(at, 4);
            const std::uint32_t size = u32(at + 4);
            const size_t body = at + 8;
            // Tested before the body is touched, since u16 and u32 index the bytes without a
            // bounds check.
            if (body + size > bytes.size()) {
                error = "chunk '" + id + "' runs past the end of the file";
                return std::nullopt;
            }
            if (id == "fmt ") {
                if (size < 16) {
                    error = "format chunk too short";
                    return std::nullopt;
                }
                wav.formatTag = int(u16(body));
                wav.channels = int(u16(body + 2));
                wav.sampleRate = int(u32(body + 4));
                const std::uint32_t byteRate = u32(body + 8);
                const std::uint32_t blockAlign = u16(body + 12);
                wav.bitsPerSample = int(u16(body + 14));
                // For 16-bit stereo at 44100 Hz the block is 2 * 16 / 8 = 4 bytes and the byte
                // rate 176400.
                if (blockAlign != std::uint32_t(wav.channels * wav.bitsPerSample / 8) ||
                    byteRate != std::uint32_t(wav.sampleRate) * blockAlign) {
                    error = "byte rate or block alignment disagrees with the format";
                    return std::nullopt;
                }
                haveFormat = true;
            } else if (id == "data") {
                if (!haveFormat) {
                    error = "data chunk before the format chunk";
                    return std::nullopt;
                }
                // A stereo frame takes 4 bytes, so a data size of 10 is refused: it would end in
                // half a frame.
                if (wav.bitsPerSample != 16 || size % (2 * std::uint32_t(wav.channels)) != 0) {
                    error = "data is not whole 16-bit frames";
                    return std::nullopt;
                }
                wav.samples.resize(size / 2);
                for (size_t i = 0; i < wav.samples.size(); ++i) {
                    wav.samples[i] = std::int16_t(std::uint16_t(u16(body + 2 * i)));
                }
                haveData = true;
            }
            at = body + size + (size & 1);  // chunks are padded to even sizes
        }
        if (!haveFormat || !haveData) {
            error = haveFormat ? "no data chunk" : "no format chunk";
            return std::nullopt;
        }
        return wav;
    }
};

}  // namespace test
