/*
 * Builds the level in one pass from Start: the table is loaded, rows are drawn head by head, each
 * row is laid as five segments, and the caged birds go up last. `_startPos.x` is the shared
 * cursor: a segment is placed at it and then moves it by its own length, so after the last one it
 * marks the end of the course. Segments also gather bird positions in `_barrierPosList` for the
 * bird step, while `_record` keeps what was laid for the dump. Random draws happen along the way,
 * so reordering steps changes the course a seed gives.
 */
#include "level/BarrierLayer.h"

#include "birds/BirdTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetLoader.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "game/PlayerData.h"
#include "level/BarrierConfigItem.h"
#include "level/CourseDump.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace Pelto {

namespace {

// Compared with the whole cell, untrimmed: "0 " with a trailing space takes the column path
// instead, where it is logged as no height|type entry and adds no length.
constexpr std::string_view kEmptySegment = "0";
constexpr float kHighColumn = 5.0f;       // a column whose lowest entry is above this is "all high"
constexpr float kUnderHighColumn = 3.2f;  // a candidate under an all-high column, below its last entry
constexpr float kOverLowColumn = 2.6f;    // a candidate over an all-low column, above its last entry
constexpr float kObstacleZ = 0.1f;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal whole number, surrounding white space and one leading sign allowed.
std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // std::from_chars accepts a leading minus but no plus, so the plus has to go first: "+4" reads
    // as 4.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "3x", which from_chars alone would read as 3; a
    // number past the int range sets the error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One "height|type" entry; fields after the second are ignored.
struct Entry {
    int height = 0;
    int type = 0;
};

// "3|4|9" gives height 3 and type 4. Spaces around either number are fine because ParseInt trims;
// without a bar, or with an unreadable number, there is no entry.
std::optional<Entry> ParseEntry(std::string_view entry) {
    const size_t bar = entry.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view rest = entry.substr(bar + 1);
    const size_t next = rest.find('|');
    if (next != std::string_view::npos) rest = rest.substr(0, next);
    const std::optional<int> height = ParseInt(entry.substr(0, bar));
    const std::optional<int> type = ParseInt(rest);
    if (!height || !type) return std::nullopt;
    return Entry{*height, *type};
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// BarrierConfigItem, and the unique_ptr needs the complete type to delete it.
BarrierLayer::BarrierLayer() = default;
BarrierLayer::~BarrierLayer() = default;

void BarrierLayer::Awake() {
    // The first live layer keeps the slot. A later one takes it only once the reference has become
    // empty.
    if (!Instance) Instance = engine::Ref<BarrierLayer>(this);
}

void BarrierLayer::Start() {
    _LoadBarrierCondfigItem();
    _MakeMarrierNew();
    if (engine::SceneObject* finish = m_passGamePosObj.Get()) finish->transform().SetPosition(_startPos);
    _record.finishX = _startPos.x;
    // Copied before _MakeBird, which may erase the positions it uses from `_barrierPosList`.
    _record.candidates.clear();
    for (const engine::Vec3& p : _barrierPosList) _record.candidates.push_back(p.xy());
    _MakeBird();

    // --dump-level: the course is complete now, before the first frame of the scene.
    const std::filesystem::path& dumpFile = engine::App::Get().config().dumpLevel;
    if (!dumpFile.empty()) {
        // A failed write only changes the exit status; the program quits either way.
        if (!CourseDump::Write(*this, engine::Random::CurrentSeed(), dumpFile)) engine::App::Get().SetExitStatus(1);
        engine::World::Get().Quit();
    }
}

void BarrierLayer::UseConfig(std::unique_ptr<BarrierConfigItem> config) {
    _barrierConfigItem = std::move(config);
    // Passing null turns this off again, and Start then loads the table from its asset.
    _configGiven = _barrierConfigItem != nullptr;
}

void BarrierLayer::_LoadBarrierCondfigItem() {
    _record.level = PlayerData::Instance().curLevel;
    // A given table is used as it stands, with the weights of its own Load; the record gets the
    // player's current level all the same.
    if (_configGiven) return;
    const std::optional<std::string> text = engine::AssetLoader::Instance().LoadText(BarrierConfigItem::kAssetPath);
    _barrierConfigItem = std::make_unique<BarrierConfigItem>();
    // A missing table has already said so; the layer then lays an empty course.
    _barrierConfigItem->Load(text ? *text : std::string());
}

void BarrierLayer::_MakeMarrierNew() {
    // `num` runs on across all three heads, while `n` restarts for each. One row raises `n` by
    // five, so the loop draws two rows per head.
    int num = 0;
    for (int headId = 1; headId <= 3; ++headId) {
        int n = 0;
        while (n < kSegmentsPerHead) _MakeMarrierItem(headId, n, num);
    }
}

void BarrierLayer::_MakeMarrierItem(int headId, int& n, int& num) {
    const BarrierConfigItem::Row* row = _barrierConfigItem ? _barrierConfigItem->Find_ItemByWeight(headId) : nullptr;
    if (!row) {
        // No row to draw from: five empty segments keep the course 30 segments long.
        engine::Log::Warning("{}: head {} has no row to lay; five empty segments instead",
                             BarrierConfigItem::kAssetPath, headId);
        _rowId = 0;
        // These calls also advance `n`; without that the loop in _MakeMarrierNew would never end
        // for a head with no row.
        for (int i = 0; i < 5; ++i) _MakeMarrierItem(std::string(kEmptySegment), n, num);
        return;
    }
    // `n` is still the count before this row, so a head's picks read like "0:103" and then
    // "5:117".
    const std::string pick = fmt::format("{}:{}", n, row->ID);
    engine::Log::Info("{}", pick);
    _record.picks.push_back(pick);
    _rowId = row->ID;
    // The row belongs to the table, which lives as long as the layer.
    for (const std::string* param : {&row->Param1, &row->Param2, &row->Param3, &row->Param4, &row->Param5}) {
        _MakeMarrierItem(*param, n, num);
    }
}

void BarrierLayer::_MakeMarrierItem(const std::string& param, int& n, int& num) {
    const float x = _startPos.x;
    CourseRecord::Segment segment;
    segment.x = x;
    segment.param = param;

    if (param == kEmptySegment) {
        // Each segment adds at most one candidate, so `num` stays within the limit for 30
        // segments; the check matters if more are ever laid.
        if (num < kMaxCandidates) {
            // The upper bound is exclusive, as in the index draws below, so the height is 3 to 7.
            const int k = engine::Random::Range(3, 8);
            _barrierPosList.emplace_back(x, static_cast<float>(k), 0.0f);
            segment.candidate = engine::Vec2{x, static_cast<float>(k)};
            ++num;
        }
        segment.length = _barrierIntervalArr[1];
        _startPos.x += _barrierIntervalArr[1];
    } else {
        float widest = 0;
        std::optional<int> lowest, highest, last;
        if (param.empty()) {
            engine::Log::Warning("{} row {}: an empty segment cell; the segment stays empty",
                                 BarrierConfigItem::kAssetPath, _rowId);
        }
        std::string_view rest = param;
        int entries = 0;
        // An empty cell skips the loop and leaves a segment of length 0, so the next segment
        // starts at the same x. Otherwise the loop ends at the entry limit or after the last
        // piece.
        while (!param.empty()) {
            if (++entries > kMaxEntriesPerSegment) {
                engine::Log::Warning("{} row {}: a segment of {} entries; only the first {} are placed",
                                     BarrierConfigItem::kAssetPath, _rowId,
                                     std::count(param.begin(), param.end(), ';') + 1, kMaxEntriesPerSegment);
                break;
            }
            const size_t semi = rest.find(';');
            // Without a further ";" `semi` is npos and substr takes all that is left. A trailing
            // ";" therefore yields one last empty piece, which is logged and skipped.
            const std::string_view text = rest.substr(0, semi);
            const std::optional<Entry> entry = ParseEntry(text);
            if (!entry) {
                engine::Log::Warning("{} row {}: segment entry \"{}\" of \"{}\" is not height|type; skipped",
                                     BarrierConfigItem::kAssetPath, _rowId, text.substr(0, 40), param.substr(0, 80));
            } else {
                const engine::Vec3 at{x, static_cast<float>(entry->height), kObstacleZ};
                // Cleared first, so that an entry that spawns nothing does not record the previous
                // obstacle a second time.
                _lastSpawned.Reset();
                const float width = InstanceMarrierObj(entry->type, at);
                const bool known = entry->type >= 1 && entry->type <= 6;
                // insert reports true only for a type not seen before, which limits the log to one
                // line per type.
                if (!known && _unknownTypes.insert(entry->type).second) {
                    engine::Log::Warning("{} row {}: obstacle type {} is no balloon (1 to 3) and no cloud (4 to 6); "
                                         "nothing placed for it",
                                         BarrierConfigItem::kAssetPath, _rowId, entry->type);
                }
                if (engine::SceneObject* obstacle = _lastSpawned.Get()) {
                    segment.obstacles.push_back({x, at.y, entry->type, obstacle->tag(), width});
                }
                widest = std::max(widest, width);
                // Heights count for every readable entry, even one that spawned nothing; only its
                // width is 0 then.
                lowest = std::min(lowest.value_or(entry->height), entry->height);
                highest = std::max(highest.value_or(entry->height), entry->height);
                last = entry->height;
            }
            if (semi == std::string_view::npos) break;
            rest.remove_prefix(semi + 1);
        }
        if (last) {
            std::optional<float> candidateY;
            // `last` is the last entry in table order, not the topmost. Heights 7 then 6 are all
            // high and give 6 − 3.2 = 2.8; heights 2 then 4 are all low and give 4 + 2.6 = 6.6. A
            // mix such as 2 and 7 gets no candidate. Height 5 counts as low.
            if (static_cast<float>(*lowest) > kHighColumn) {
                candidateY = static_cast<float>(*last) - kUnderHighColumn;
            } else if (static_cast<float>(*highest) <= kHighColumn) {
                candidateY = static_cast<float>(*last) + kOverLowColumn;
            }
            if (candidateY && num < kMaxCandidates) {
                _barrierPosList.emplace_back(x, *candidateY, 0.0f);
                segment.candidate = engine::Vec2{x, *candidateY};
                ++num;
            }
        }
        segment.length = widest;
        // The column takes the width of its widest obstacle: widths 2.5 and 3.1 move the cursor by
        // 3.1.
        _startPos.x += widest;
    }
    _record.segments.push_back(std::move(segment));
    ++n;
}

float BarrierLayer::InstanceMarrierObj(int marrierType, engine::Vec3 vec) {
    // The type only chooses the group; the look within it is drawn at random, so types 1 and 3 can
    // look alike.
    const std::vector<engine::Template>* list = nullptr;
    if (marrierType >= 1 && marrierType <= 3) {
        list = &m_balloonTemplates;
    } else if (marrierType >= 4 && marrierType <= 6) {
        list = &m_cloudTemplates;
    } else {
        return 0;
    }
    if (list->empty()) {
        engine::Log::Warning("barrier layer: no obstacle look for type {}; nothing placed", marrierType);
        return 0;
    }
    const int index = engine::Random::Range(0, static_cast<int>(list->size()));
    engine::SceneObject* copy = engine::World::Get().Spawn((*list)[static_cast<size_t>(index)], &sceneObject());
    if (!copy) return 0;
    _lastSpawned = engine::Ref<engine::SceneObject>(copy);
    engine::Transform& t = copy->transform();
    t.SetRotation(engine::Rotation::Identity());
    t.SetPosition(vec);
    // The world position goes in first so the transform works out local x and y under the layer;
    // then local z is set to 0, whatever z `vec` carried.
    const engine::Vec3 local = t.localPosition();
    t.SetLocalPosition({local.x, local.y, 0});
    const engine::SpriteRenderer* look = copy->GetComponent<engine::SpriteRenderer>();
    // An obstacle without a sprite renderer is still placed, but adds nothing to the segment's
    // length.
    return look ? look->size().x : 0;
}

void BarrierLayer::_MakeBird() {
    if (_barrierPosList.empty()) return;
    // Below the limit every candidate gets a bird and no position is drawn.
    if (static_cast<int>(_barrierPosList.size()) < kMaxCagedBirds) {
        for (const engine::Vec3& p : _barrierPosList) _MakeOneBird(p);
        return;
    }
    // Drawing without replacement: the list starts with at least 20 positions, so it cannot run
    // empty before the last draw. With 23 candidates, 3 stay in the list.
    for (int i = 0; i < kMaxCagedBirds; ++i) {
        const int index = engine::Random::Range(0, static_cast<int>(_barrierPosList.size()));
        const engine::Vec3 p = _barrierPosList[static_cast<size_t>(index)];
        _MakeOneBird(p);
        _barrierPosList.erase(_barrierPosList.begin() + index);
    }
}

void BarrierLayer::_MakeOneBird(engine::Vec3 pos) {
    // Both lists are drawn from by index below, so each needs at least one element.
    if (m_LockBirdSprites.empty() || m_AnimContrList.empty()) {
        engine::Log::Warning("barrier layer: no cage or no bird animation set up; no caged bird at ({}, {})", pos.x,
                             pos.y);
        return;
    }
    engine::SceneObject* copy = engine::World::Get().Spawn(m_birdTemplate, &sceneObject());
    if (!copy) return;
    engine::Transform& t = copy->transform();
    t.SetRotation(engine::Rotation::Identity());
    t.SetPosition(pos);

    // One index ties cage, burst sprite and type together: k = 2 means the third cage, the third
    // burst sprite and type 3. Keep the two sprite lists in the same order.
    const int k = engine::Random::Range(0, static_cast<int>(m_LockBirdSprites.size()));
    if (engine::SceneObject* lock = copy->Find("LockObj")) {
        if (auto* look = lock->GetComponent<engine::SpriteRenderer>()) look->SetSprite(m_LockBirdSprites[static_cast<size_t>(k)]);
    }
    if (auto* bird = copy->GetComponent<BirdTemplate>()) {
        // The burst list may be shorter than the cage list; the burst then keeps the sprite it
        // came with.
        if (engine::ParticleEffect* burst = bird->_brukenObj.Get(); burst && static_cast<size_t>(k) < m_brukenSprite.size()) {
            burst->SetSprite(m_brukenSprite[static_cast<size_t>(k)], 0);
        }
        bird->SetType(k + 1);
    }
    // Drawn apart from `k`, so any animation can appear in any cage.
    const int j = engine::Random::Range(0, static_cast<int>(m_AnimContrList.size()));
    if (engine::SceneObject* anim = copy->Find("Anim")) {
        if (auto* animator = anim->GetComponent<engine::Animator>()) animator->SetController(m_AnimContrList[static_cast<size_t>(j)]);
    }
    const engine::Vec3 local = t.localPosition();
    t.SetLocalPosition({local.x, local.y, 0});
    _record.cagedBirds.push_back({pos.x, pos.y, k + 1});
}

}  // namespace Pelto
