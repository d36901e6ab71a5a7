#pragma once
// The generated course as JSON (the --dump-level file) and the "course" and "skill" sections of the
// state dump.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>

namespace Pelto {

class BarrierLayer;

class CourseDump {
public:
    // The course of `layer`: level, seed, picks, segments, candidates, caged birds, finish.
    static nlohmann::ordered_json Course(const BarrierLayer& layer, std::uint64_t seed);
    // Writes Course() to `file`; false, with one log line, when it cannot be written.
    static bool Write(const BarrierLayer& layer, std::uint64_t seed, const std::filesystem::path& file);
    // The short "course" state section: finishX, segments, obstacles, cagedBirds, freedBirds.
    static nlohmann::json Summary(const BarrierLayer& layer);
    // Registers the "skill" and "course" sections with the automation driver.
    static void RegisterSections();
};

}  // namespace Pelto
