#pragma once
// The game manager: the hub of one run. It owns the game state machine and announces every change
// through StateChangedEvent, loads the persisted data at start-up, spawns the player's bird and the
// called birds, keeps the settled called birds and their nest numbering, runs the camera during
// play, measures progress and score, and runs the death, the finish and the ways out of a run.
//
// One load of the game scene holds exactly one run; every way out loads scene 0 again.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "foundation/MonoSingleton.h"
#include "game/SkinList.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AnimatorController;
class SceneObject;
class Transform;
}  // namespace engine

namespace Pelto {

class CalledBird;
class MainBird;
class ShopItemCsv;

class GameMgr : public Mornel::MonoSingleton<GameMgr> {
public:
    enum class EState { None = 0, NewerGuide = 1, Start = 2, Playing = 3, Over = 4, Pass = 5 };
    // A handler of the state-changed notification: (new state, old state).
    using StateChanged = std::function<void(EState newState, EState oldState)>;

    // The start hook runs before the panel switcher's: its NewerGuide notification hides every panel,
    // and only the switcher's later start brings the title back.
    static constexpr int kStartOrder = -100;

    GameMgr();
    ~GameMgr() override;

    // ---- set up in the scene
    engine::Template m_templateCalledBird;            // one copy per call
    engine::Template m_templateMainBird;              // one copy per run
    engine::Ref<engine::SceneObject> m_MainCamera;    // moved right during play
    engine::Ref<engine::SceneObject> m_killZone;      // "KillZone" trigger; the finish floor later
    engine::Ref<engine::SceneObject> m_TopZone;       // the ceiling marker
    engine::Ref<engine::SceneObject> m_gamePassPos;   // the finish; its x is the goal of the progress
    engine::Ref<engine::Transform> m_startPoint;      // spawn of the player's bird; its parent is the bird's
    engine::Ref<engine::Transform> m_endPoint;        // where the fly-in ends
    bool isDouble = false;                            // the double-gold offer was taken
    std::unique_ptr<ShopItemCsv> shopItemCsv;         // the shop table, read once per load (ShopTable)
    // Per skin, found by skin number (only the skins the shop table offers).
    SkinList<std::shared_ptr<const engine::AnimatorController>> m_mainBirdAnimtorControllers;
    std::vector<engine::Ref<CalledBird>> calledBirds;  // settled called birds; position 0 is the top
    SkinList<engine::SpritePtr> m_mainBirdDeadSprites;
    SkinList<engine::SpritePtr> m_callBirdSprites;
    float m_mainCameraSpeed = 1.0f;                   // world units per second
    bool m_IsClearData = false;                       // wipe the progress record at every start-up

    // ---- state
    EState state() const { return _state; }
    engine::SceneObject* theBird() const { return _theBird.Get(); }
    MainBird* mainBird() const { return _mainBird.Get(); }
    engine::Event<EState, EState> StateChangedEvent;

    // ---- queries
    // The count of calledBirds: a newly called bird aims at the nest below the stack.
    int NewNestIndex() const { return static_cast<int>(calledBirds.size()); }
    // Whether the entry at `index` exists and is alive.
    bool IsNestOccupyed(int index) const;
    bool IsMainBirdFall() const { return _isMainBirdFall; }
    void SetMainBirdFallState(bool mIsFall) { _isMainBirdFall = mIsFall; }
    // The top called bird's object, or the player's bird when none is settled.
    engine::SceneObject* GetTargetObj() const;
    // Horizontal distance to the finish measured when play began.
    float totalPress() const { return _totalPress; }

    // ---- commands
    void EnterState(EState newState);
    void HandleCallBird();
    void HandleUncallBird();
    void HandleCastSkill();
    void HandleStopSkill();
    void OnInto(CalledBird& callBird);
    void OnOuto(CalledBird& bird, bool mIsDead);
    void UpdateIntoedBirdsPostion();
    void HandleCallBirdLeave();
    void ChangeKillZone();
    void OnPassGameCollect();
    void OnDelayShowPassGame();
    void HandleContinue();
    // The gold of this finish: two fifths of the birds cashed in or still to be (rounded up),
    // doubled when the offer was taken. 0 before the finish.
    int FinishPayout() const;
    // Adds `gold`, the finish payout, to the run's gold, once per run whoever comes first: the HUD's
    // floating text as it lands, or a way out of the finished run (with FinishPayout) before that.
    void BankFinishPayout(int gold);
    bool finishPaid() const { return _finishPaid; }
    // Writes the finished level to the store as continue would leave it (one level up, the run's
    // gold with the payout as it stands, the best scores), leaving the values in memory as they are:
    // the moment the finish is reached, and again when the double offer adds to the payout, so a
    // run that is killed at the offer or the result keeps what it earned. Continue only moves on.
    void BankFinish();
    // Whether the run's score beat the best run score when the finish was reached.
    bool finishBeatBest() const { return _finishBeatBest; }
    void ChangeMainBirdSkin();
    // The shop table of this load, read the first time it is asked for (by the scene set-up for
    // the per-skin lists, or else by the start-up) and shared from then on.
    const ShopItemCsv& ShopTable();
    void PlayAudio(std::string_view name);
    void Vibrate();

    // ---- engine hooks
    int StartOrder() const override { return kStartOrder; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void _LoadShopItemCsv();
    void _SpawnMainBird();
    void _OnDead();
    CalledBird* _lastCallBird() const;
    void SetCallBirdNone();
    void InvalidCallBird();
    void OnCollect();
    void PassGame();
    void _KeepFinish();
    void _SettlePendingGold();
    void _OnQuitting();
    void RestartGame();
    void _Follow();
    void _DoPlaying();
    void _UpdateProgress();

    engine::Ref<engine::SceneObject> _theBird;
    engine::Ref<MainBird> _mainBird;
    int _numOfCalledBird = 0;
    bool _isMainBirdFall = false;
    float _totalPress = 0;
    bool _isLeaving = false;
    EState _state = EState::None;
    int _finishCoins = 0;        // birds of this finish sent off as coins
    bool _finishPaid = false;    // the finish payout is in the run's gold
    bool _finishKept = false;    // the finished level is raised and saved
    bool _finishBeatBest = false;  // the finish's score beat the best run score
    unsigned _quittingHandler = 0;
};

// The readable name of a state ("Playing").
const char* ToString(GameMgr::EState state);

}  // namespace Pelto
