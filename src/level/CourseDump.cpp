/*
 * Turns what the barrier layer recorded about a level into JSON, in full for a file and in short
 * for the state dump. Course builds the whole document and Write puts it on disk, while Summary
 * reduces the same record to a few numbers. The sections registered with the automation driver
 * look up their objects at each call, so one registration outlasts scene changes and answers null
 * when there is nothing to report. Floats pass through Number on their way out, except an
 * obstacle's y, which becomes an integer.
 */
#include "level/CourseDump.h"

#include "birds/MainBirdFPS.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "game/GameMgr.h"
#include "level/BarrierLayer.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

#include <cmath>
#include <fstream>
#include <string>
#include <system_error>

namespace Pelto {

namespace {

// Positions are sums of tenths kept in floats: written to four decimals (20.2, not 20.199999).
double Number(float value) { return std::round(static_cast<double>(value) * 1e4) / 1e4; }

nlohmann::ordered_json Point(engine::Vec2 p) { return nlohmann::ordered_json::array({Number(p.x), Number(p.y)}); }

// Reads the skill from two independent places: the HUD panel gives fill and usable, the bird's
// MainBirdFPS gives running. Null needs both the canvas and the manager to be absent; with just
// one of them, the other's keys keep their defaults.
nlohmann::json Skill() {
    engine::World& world = engine::World::Get();
    const UICanvas* ui = world.FindObjectOfType<UICanvas>();
    const GameMgr* mgr = world.FindObjectOfType<GameMgr>();
    if (!ui && !mgr) return nullptr;  // not in the game scene
    // All three keys are set before the lookups, so a missing panel or bird leaves 0.0 or false
    // and a reader never meets an absent key.
    nlohmann::json skill = {{"fill", 0.0}, {"usable", false}, {"running", false}};
    if (ui && ui->m_hudPanel) {
        if (const auto* hud = ui->m_hudPanel->GetComponent<HUDPanel>()) {
            skill["fill"] = Number(hud->skillFill());
            skill["usable"] = hud->skillUsable();
        }
    }
    if (mgr && mgr->theBird()) {
        if (const auto* fps = mgr->theBird()->GetComponentInChildren<MainBirdFPS>(true)) {
            skill["running"] = fps->isRunning();
        }
    }
    return skill;
}

}  // namespace

// The ordered JSON type keeps keys as inserted, so the output has a stable key order that suits
// comparing two dumps. The seed is a parameter because the record does not hold it.
nlohmann::ordered_json CourseDump::Course(const BarrierLayer& layer, std::uint64_t seed) {
    const CourseRecord& record = layer.record();
    nlohmann::ordered_json segments = nlohmann::ordered_json::array();
    for (const CourseRecord::Segment& s : record.segments) {
        nlohmann::ordered_json obstacles = nlohmann::ordered_json::array();
        for (const CourseRecord::Obstacle& o : s.obstacles) {
            // The cast cuts y toward zero, so 3.7 would be written as 3, whereas x and width keep
            // four decimals.
            obstacles.push_back({{"x", Number(o.x)},
                                 {"y", static_cast<int>(o.y)},
                                 {"type", o.type},
                                 {"tag", o.tag},
                                 {"width", Number(o.width)}});
        }
        // A segment without a candidate still gets the key, with null as its value.
        segments.push_back({{"x", Number(s.x)},
                            {"length", Number(s.length)},
                            {"param", s.param},
                            {"obstacles", std::move(obstacles)},
                            {"candidate", s.candidate ? Point(*s.candidate) : nlohmann::ordered_json(nullptr)}});
    }
    nlohmann::ordered_json candidates = nlohmann::ordered_json::array();
    for (const engine::Vec2& c : record.candidates) candidates.push_back(Point(c));
    nlohmann::ordered_json birds = nlohmann::ordered_json::array();
    for (const CourseRecord::CagedBird& b : record.cagedBirds) {
        birds.push_back({{"x", Number(b.x)}, {"y", Number(b.y)}, {"type", b.type}});
    }
    return {{"level", record.level},
            {"seed", seed},
            {"picks", record.picks},
            {"segments", std::move(segments)},
            {"candidates", std::move(candidates)},
            {"cagedBirds", std::move(birds)},
            {"finishX", Number(record.finishX)}};
}

bool CourseDump::Write(const BarrierLayer& layer, std::uint64_t seed, const std::filesystem::path& file) {
    std::error_code ec;
    // The error code keeps this call from throwing. A directory that could not be made shows up as
    // a failed open below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out << Course(layer, seed).dump(2) << '\n';
    // Closing flushes the buffer, so it has to come before the test: a disk that fills up at the
    // last write is then caught by the same check as a failed open.
    out.close();
    if (!out) {
        engine::Log::Error("cannot write the course to {}", file.string());
        return false;
    }
    engine::Log::Info("course written to {}", file.string());
    return true;
}

// Obstacles are counted anew across the segments at each call, and freedBirds comes from the layer
// itself since it is not part of the record.
nlohmann::json CourseDump::Summary(const BarrierLayer& layer) {
    const CourseRecord& record = layer.record();
    return {{"finishX", Number(record.finishX)},
            {"segments", record.segments.size()},
            {"obstacles", record.obstacleCount()},
            {"cagedBirds", record.cagedBirds.size()},
            {"freedBirds", layer.freedBirds()}};
}

void CourseDump::RegisterSections() {
    engine::Automation& automation = engine::Automation::Get();
    automation.SetSection("skill", [] { return Skill(); });
    automation.SetSection("course", []() -> nlohmann::json {
        const BarrierLayer* layer = BarrierLayer::Instance.Get();
        if (!layer) return nullptr;
        return Summary(*layer);
    });
}

}  // namespace Pelto
