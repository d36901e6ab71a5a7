/*
 * Turns the state of a run into one line of JSON. Update polls GameMgr each frame and keeps the
 * moments when play starts and ends; a death or a settled finish calls _Write and then quits, and
 * OnDestroy covers a run that reached neither. The _written flag lets only the first of these
 * calls through. _Write adds the part built by _Course, which reads the level's BarrierLayer at
 * that moment.
 */
#include "players/PlayReport.h"

#include "birds/MainBird.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/App.h"
#include "engine/ui/Button.h"
#include "players/AutoPlayer.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "level/BarrierConfigItem.h"
#include "level/BarrierLayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <utility>

namespace Pelto {
namespace {

constexpr std::string_view kTapped[] = {"callButton", "uncallButton", "castButton"};
constexpr int kHardFrom = 4;  // difficulty levels from here up are the hard rows

// Depth first, testing `o` itself before its children; returns the first match, or null when the
// name is nowhere below.
engine::SceneObject* FindNamed(engine::SceneObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (int i = 0; i < o.childCount(); ++i) {
        if (engine::SceneObject* found = FindNamed(*o.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

void PlayReport::Start() {
    engine::Scene* scene = sceneObject().scene();
    if (!scene) return;
    for (std::string_view name : kTapped) {
        for (const auto& root : scene->roots()) {
            engine::SceneObject* found = FindNamed(*root, name);
            engine::Button* button = found ? found->GetComponent<engine::Button>() : nullptr;
            if (!button) continue;
            const engine::Ref<PlayReport> self(this);
            // The listener is not removed in OnDestroy, so it tests its reference before counting.
            button->onClick.AddListener([self] {
                if (self) ++self->_taps;
            });
            // One button per name: going on to the next root could count a second button of the
            // same name.
            break;
        }
    }
}

// "nostart" means that no Update ever saw the Playing state; the time is then written as 0.
void PlayReport::OnDestroy() {
    if (!_written) _Write(_playing ? "timeout" : "nostart");
}

void PlayReport::Update() {
    if (_written) return;
    const GameMgr* mgr = GameMgr::Instance();
    if (!mgr) return;
    const double now = engine::Time::timeAsDouble();
    switch (mgr->state()) {
        case GameMgr::EState::Playing:
            // Only the first Playing frame sets the start, so a later return to this state does
            // not restart the clock.
            if (!_playing) {
                _playing = true;
                _playStart = now;
            }
            break;
        case GameMgr::EState::Over: {
            _end = now;
            const MainBird* bird = mgr->mainBird();
            const float y = bird ? bird->transform().position().y : 0;
            _endX = bird ? bird->transform().position().x : 0;
            _endY = y;
            const float cameraY = mgr->m_MainCamera ? mgr->m_MainCamera->transform().position().y : 0;
            // the bird dies in the kill zone when its bottom (0.6 below its centre) reaches the
            // zone's top, 5.5 below the camera
            const bool fall = y < cameraY - 4.9f + kFallAboveKill;
            // With the camera at 4.5 the limit is 4.5 - 4.9 + 0.6 = 0.2: a bird that dies at 0.1
            // fell, one at 1.0 hit a cloud.
            _Write(fall ? "fall" : "cloud");
            engine::World::Get().Quit();
            break;
        }
        case GameMgr::EState::Pass:
            // _passAt is -1 until the finish is first seen. Fixing _end here keeps the wait for
            // the payout out of the reported time.
            if (_passAt < 0) {
                _passAt = now;
                _end = now;
            }
            if ((!AutoPlayer::PayoutPending() && AutoPlayer::ResultShown()) || now - _passAt > kPayoutWait) {
                _Write("pass");
                engine::World::Get().Quit();
            }
            break;
        default: break;
    }
}

// Returns bare JSON members without the enclosing braces, which _Write adds. Without a layer only
// a level of 0 is given.
std::string PlayReport::_Course() const {
    const BarrierLayer* layer = BarrierLayer::Instance.Get();
    if (!layer) return "\"level\":0";
    const CourseRecord& record = layer->record();
    std::string picks;
    int hard = 0;
    for (const std::string& pick : record.picks) {
        const size_t colon = pick.find(':');
        int id = 0;
        // The row ID is the number after the colon, so a pick ending in ":12" gives 12. A pick
        // with no colon or no digits after it keeps 0.
        if (colon != std::string::npos) {
            std::from_chars(pick.data() + colon + 1, pick.data() + pick.size(), id);
        }
        if (!picks.empty()) picks += ',';
        picks += fmt::format("{}", id);
        if (const BarrierConfigItem* table = layer->config()) {
            for (const BarrierConfigItem::Row& row : table->GetRowList()) {
                // Counted per pick, so a hard row drawn twice adds 2.
                if (row.ID == id && row.DifficultLevel >= kHardFrom) ++hard;
            }
        }
    }
    // heights of the band that no cloud covers, as ranges
    std::vector<std::pair<float, float>> clouds;
    for (const auto& child : layer->sceneObject().children()) {
        if (!child->CompareTag("Enemy")) continue;
        const engine::BoxCollider2D* box = child->GetComponent<engine::BoxCollider2D>();
        if (!box) continue;
        // Only the vertical extent matters here: a cloud covers its heights wherever it stands
        // along the course.
        const float y = child->transform().position().y + box->offset().y;
        clouds.emplace_back(y - box->size().y / 2, y + box->size().y / 2);
    }
    std::string free;
    float freeFrom = -1;
    // 7.5 / 0.05 is 150 steps; adding 0.5 before the cast guards against a quotient just under
    // 150.
    const int steps = static_cast<int>((kBandHigh - kBandLow) / kBandStep + 0.5f);
    for (int i = 0; i <= steps + 1; ++i) {
        const float y = kBandLow + kBandStep * static_cast<float>(i);
        // The extra pass beyond the top of the band counts as covered, which closes a range still
        // open at 8.00.
        bool covered = i > steps;
        for (const auto& [lo, hi] : clouds) covered = covered || (y >= lo && y <= hi);
        if (!covered && freeFrom < 0) freeFrom = y;
        if (covered && freeFrom >= 0) {
            if (!free.empty()) free += ',';
            // The range ends at the last free step. A single cloud from 3.02 to 4.01 gives
            // [0.50,3.00],[4.05,8.00].
            free += fmt::format("[{:.2f},{:.2f}]", freeFrom, y - kBandStep);
            freeFrom = -1;
        }
    }
    return fmt::format("\"level\":{},\"picks\":[{}],\"hard\":{},\"clouds\":{},\"free\":[{}]", record.level, picks,
                       hard, clouds.size(), free);
}

void PlayReport::_Write(const char* result) {
    _written = true;
    const engine::AppConfig& config = engine::App::Get().config();
    // _end is still 0 when the run was cut off during play, so the current time stands in for it.
    const double played = _playing ? (_end > 0 ? _end : engine::Time::timeAsDouble()) - _playStart : 0;
    const std::string line =
        fmt::format("{{{},\"seed\":{},\"result\":\"{}\",\"time\":{:.2f},\"at\":[{:.2f},{:.2f}],\"gold\":{},\"taps\":{}}}\n",
                    _Course(), config.seed.value_or(0), result, played, _endX, _endY, PlayerData::Instance().curGold,
                    _taps);
    // Appending lets successive runs share one report file, a line each. A failed open is logged
    // and not retried, since _written is already set.
    if (std::FILE* out = std::fopen(config.report.string().c_str(), "ab")) {
        std::fputs(line.c_str(), out);
        std::fclose(out);
    } else {
        engine::Log::Error("report: cannot write {}", config.report.string());
    }
}

}  // namespace Pelto
