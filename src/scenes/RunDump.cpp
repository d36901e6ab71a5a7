/*
 * Publishes the running game as named JSON sections on the engine's Automation singleton: manager
 * state, player data, settings, birds and camera. The section callbacks capture nothing and look
 * up the live manager, camera or singletons when they are called, so no pointer is held across a
 * scene change. An absent manager, bird or camera shows up as null, an empty array or a default
 * value, which lets the sections be read with no game scene loaded.
 */
#include "scenes/RunDump.h"

#include "birds/BirdCues.h"
#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "engine/render/Camera.h"
#include "foundation/GameSettings.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Pelto {
namespace {

using nlohmann::json;

// The game manager of the loaded scene, without creating one.
GameMgr* LiveManager() { return engine::World::Get().FindObjectOfType<GameMgr>(); }

// Splits the comma-separated unlock list into an array of strings, dropping empty pieces: "0,,3,"
// gives ["0","3"] and an empty list gives []. The entries stay text and are not converted to
// numbers.
json Unlocked() {
    json out = json::array();
    const std::string& list = PlayerData::Instance().unlockBirdIndex();
    size_t start = 0;
    while (start < list.size()) {
        size_t comma = list.find(',', start);
        // The last piece has no comma after it, so the end of the list stands in for one; start
        // then becomes size + 1 and the loop ends.
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) out.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

json Position(const engine::SceneObject& o) {
    const engine::Vec3 p = o.transform().position();
    return {{"x", p.x}, {"y", p.y}};
}

}  // namespace

void RegisterRunDump() {
    engine::Automation& a = engine::Automation::Get();
    a.SetSection("state", [] {
        const GameMgr* mgr = LiveManager();
        // With no manager this reads the same as a manager whose state is None.
        return json(ToString(mgr ? mgr->state() : GameMgr::EState::None));
    });
    a.SetSection("player", [] {
        const PlayerData& p = PlayerData::Instance();
        return json{{"curLevel", p.curLevel},   {"curUseBird", p.curUseBird}, {"curScores", p.curScores},
                    {"bestScores", p.bestScores}, {"curGold", p.curGold},       {"totalGold", p.totalGold},
                    {"isNewer", p.IsNewer()},     {"unlocked", Unlocked()}};
    });
    a.SetSection("settings", [] {
        const auto& s = Mornel::GameSettings::app;
        return json{{"enableSound", s.enableSound()}, {"enableVibrate", s.enableVibrate()}};
    });
    a.SetSection("mainBird", [] {
        const GameMgr* mgr = LiveManager();
        const engine::SceneObject* bird = mgr ? mgr->theBird() : nullptr;
        const MainBird* mb = bird ? bird->GetComponent<MainBird>() : nullptr;
        // The explicit json keeps both returns of the lambda the same type, which its deduced
        // return type requires.
        if (!mb) return json(nullptr);
        json out = Position(*bird);
        out["state"] = ToString(mb->state());
        // the warning that the hold is about to end: shown now, and how many holds it warned of
        const SinkCue* cue = bird->GetComponent<SinkCue>();
        out["sinkCue"] = cue && cue->showing();
        out["sinkCues"] = cue ? cue->cues() : 0;
        return out;
    });
    a.SetSection("calledBirds", [] {
        json out = json::array();
        const GameMgr* mgr = LiveManager();
        if (!mgr) return out;
        for (const auto& ref : mgr->calledBirds) {
            const CalledBird* b = ref.Get();
            // References that no longer resolve are skipped, so the array can be shorter than
            // calledBirds and its positions need not match the indices there.
            if (!b) continue;
            json entry = Position(b->sceneObject());
            entry["name"] = b->sceneObject().name();
            entry["state"] = ToString(b->state());
            entry["nest"] = b->intoNestIndex();
            out.push_back(std::move(entry));
        }
        return out;
    });
    a.SetSection("flyingBirds", [] {
        int n = 0;
        engine::World::Get().VisitActive([&](engine::SceneObject& o) {
            // Counts over the world's active objects, not the manager's calledBirds, so the number
            // does not depend on a manager and can differ from the "calledBirds" section.
            if (const auto* b = o.GetComponent<CalledBird>()) n += b->state() == CalledBird::EState::Fly ? 1 : 0;
            return true;
        });
        return json(n);
    });
    // called birds fleeing the stack (sent away), each with its fright mark
    a.SetSection("fleeingBirds", [] {
        int n = 0;
        engine::World::Get().VisitActive([&](engine::SceneObject& o) {
            if (const auto* look = o.GetComponent<FleeLook>()) n += look->fleeing() ? 1 : 0;
            return true;
        });
        return json(n);
    });
    a.SetSection("camera", [] {
        const GameMgr* mgr = LiveManager();
        const engine::Camera* cam = engine::Camera::main();
        json out = cam ? Position(cam->sceneObject()) : json{{"x", 0.0}, {"y", 0.0}};
        // Speed comes from the manager and position from the camera, so either can fall back to
        // its default while the other is real.
        out["speed"] = mgr ? mgr->m_mainCameraSpeed : 1.0f;
        return out;
    });
    // "vibrations" is the device's own count (engine::Device).
}

}  // namespace Pelto
