#pragma once
// The barrier layer: builds the level each time the game scene starts. In one pass it lays out 30
// segments of clouds and balloons from left to right, drawn from the barrier table (ten per head,
// two rows of five segments each), collects caged-bird candidates on the way, moves the finish marker
// to the end of the course and puts up to 20 caged birds on the candidates. Every obstacle and caged
// bird is a child of the layer's own object, so deactivating it hides the whole course at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "level/CourseRecord.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class AnimatorController;
class SceneObject;
}  // namespace engine

namespace Pelto {

class BarrierConfigItem;

class BarrierLayer : public engine::Component {
public:
    // The layer of the running scene; empty once it is gone.
    static inline engine::Ref<BarrierLayer> Instance;

    static constexpr int kSegmentsPerHead = 10;
    static constexpr int kMaxCandidates = 30;
    static constexpr int kMaxCagedBirds = 20;
    // A segment's column places at most this many obstacles; the view is ten units tall.
    static constexpr int kMaxEntriesPerSegment = 16;

    BarrierLayer();
    ~BarrierLayer() override;

    // ---- set up in the scene
    engine::Ref<engine::SceneObject> m_passGamePosObj;  // the finish marker, moved to the course's end
    std::vector<engine::Template> m_cloudTemplates;     // types 4 to 6
    std::vector<engine::Template> m_balloonTemplates;   // types 1 to 3
    engine::Template m_birdTemplate;                    // the caged bird
    std::vector<std::shared_ptr<const engine::AnimatorController>> m_AnimContrList;  // one per bird, at random
    std::vector<engine::SpritePtr> m_LockBirdSprites;   // cages; the index drawn is the bird's type − 1
    std::vector<engine::SpritePtr> m_brukenSprite;      // break-free particle per cage, same index

    // ---- engine hooks
    void Awake() override;
    // Builds the level: table, course, finish marker, caged birds (then the course dump when asked).
    void Start() override;

    // ---- layout steps
    void _LoadBarrierCondfigItem();
    void _MakeMarrierNew();
    // One row of head `headId`: five segments; `n` counts the head's segments, `num` the candidates.
    void _MakeMarrierItem(int headId, int& n, int& num);
    // One segment: "0" is 3.0 units of empty course with a candidate, anything else a column of
    // "height|type" entries separated by ";". A malformed entry is skipped with one log line; entries
    // past kMaxEntriesPerSegment are not read (one line).
    void _MakeMarrierItem(const std::string& param, int& n, int& num);
    // Spawns one obstacle of `marrierType` (1 to 3 balloon, 4 to 6 cloud) at `vec`; its width, or 0
    // when nothing was spawned.
    float InstanceMarrierObj(int marrierType, engine::Vec3 vec);
    void _MakeBird();

    // ---- queries
    // Uses a table already loaded instead of "Config/Barrier" (tests and tools); before the start.
    void UseConfig(std::unique_ptr<BarrierConfigItem> config);
    const BarrierConfigItem* config() const { return _barrierConfigItem.get(); }
    engine::Vec3 startPos() const { return _startPos; }
    const std::vector<engine::Vec3>& barrierPosList() const { return _barrierPosList; }
    // What was laid out: picks, segments, candidates, caged birds, finish.
    const CourseRecord& record() const { return _record; }
    // Caged birds that broke free at least once in this level.
    int freedBirds() const { return _freedBirds; }
    void NoteBirdFreed() { ++_freedBirds; }

private:
    void _MakeOneBird(engine::Vec3 pos);

    std::unique_ptr<BarrierConfigItem> _barrierConfigItem;
    engine::Vec3 _startPos{6.5f, 0, 0};
    std::array<float, 3> _barrierIntervalArr{1.5f, 3.0f, 4.5f};
    std::vector<engine::Vec3> _barrierPosList;

    int _rowId = 0;  // the row being laid, for the log lines of malformed entries
    bool _configGiven = false;
    engine::Ref<engine::SceneObject> _lastSpawned;  // the obstacle InstanceMarrierObj spawned last
    std::set<int> _unknownTypes;                     // obstacle types of no group, said once each
    CourseRecord _record;
    int _freedBirds = 0;
};

}  // namespace Pelto
