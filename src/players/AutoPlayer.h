#pragma once
// The game's own player (the --autoplay flag). It plays only through the controls a person uses: it
// presses the title, guide, HUD and result buttons by name, and only while they are shown and
// interactable.
//
// What it knows is what a player sees: the clouds, balloons and caged birds of the course as far as
// the view reaches (each one only a quarter of a second after it came into view: a person needs that
// long to react), its bird's height, state and sink, the stack under it, the birds flying in, the
// camera and the top of the view. It plans the next seconds (Planner.h) and every tenth of a second
// makes the next move of the plan: call, drop, or nothing. It looks again when the plan may no longer
// hold: something new has come into view, a bird has settled, the speed has changed, the bird's
// state or height is not what the plan foresaw, the plan passes closer than half a unit to trouble
// or was not safe, or a second and a half has passed. Looking again, it first checks the rest of the
// plan against what it knows now: while the rest keeps as far from trouble as its last search found,
// it keeps to it. When the rest comes too near trouble only far ahead (or a caged bird came into
// view), it keeps the rest up to a while before that and searches from there on; and it searches
// the whole horizon anew when the bird is not where or as foreseen, birds of its stack were lost, or
// nothing else gives a way as good (after a plan that was not safe it also looks wider for a way
// out). It casts the skill once charged, when it looks again and the plan at double speed is safe
// too.
//
// Menus: close the guide, start, take the double-gold offer, and continue from the result panel once
// the finish payout has landed in the run's gold (continue reloads the scene: a payout still on its
// way would be lost).
//
// With a person's skill (Skill.h) it plays otherwise: every twentieth of a second it notes what it
// sees, and every tenth it decides on what it noted a reaction time ago (less two spreads of its press
// error), with what it has pressed since then in mind; the press it decides on lands two spreads later,
// off by its error, and never sooner than its least gap after the one before. It plans only as far as
// it looks ahead, follows no plan, and drops or casts only when it may cast.
//
// Its presses go through the controls as a script's taps do, one frame later: a recording of the run
// (--record) replays them exactly.
//
// It runs on game time only, so a headless run with it stays a pure function of seed and script.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "players/Planner.h"
#include "players/Skill.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}  // namespace engine

namespace Pelto {

class AutoPlayer : public engine::Component {
public:
    // ---- what a player takes in
    static constexpr float kReaction = 0.25f;   // seconds from coming into view to being acted on
    static constexpr float kThinkEvery = 0.1f;  // seconds between two moves
    static constexpr int kFollowAtMost = 15;     // moves of one plan it makes before it looks again
    static constexpr float kHeightSlack = 0.1f; // how far the bird may stray from the plan's height
    static constexpr float kFollowMargin = 0.5f; // it follows unlooked only a plan that keeps this far off
    static constexpr float kMarginShrink = 0.05f; // and keeps to a rest that keeps as far off as its
                                                  // last search found, less this
    static constexpr int kTailLead = 20;        // tenths before trouble far ahead it thinks anew from
    static constexpr int kTailAtLeast = 10;     // when that is this many tenths ahead or more
    static constexpr int kBeam = 80;            // the planner's ways kept per move
    static constexpr int kWideBeam = 200;       // and after a plan that was not safe
    static constexpr float kHorizon = 8.0f;     // seconds it plans ahead at most
    // ---- menus, game seconds
    static constexpr float kMenuDelay = 0.5f;   // a menu button is pressed once it has been shown this long
    static constexpr float kMenuEvery = 0.5f;   // and menu presses no closer together than this

    // The finish payout is still on its way: birds being cashed in, coins flying, the payout about to
    // be shown or its amount not yet added to the run's gold.
    static bool PayoutPending();
    // The result panel is up.
    static bool ResultShown();

    // A called bird at `from` flying to the nest `target` at `speed`: seconds until it settles (it
    // settles within 3 units of its nest's x).
    static float SettleIn(float fromX, float fromY, float targetX, float targetY, float speed);

    // How well it plays; `seed` seeds a person's press errors.
    void SetSkill(const Skill& skill, std::uint64_t seed);

    // ---- engine hooks
    void Start() override;
    void Update() override;

private:
    enum Control { kStart, kGuide, kCall, kUncall, kCast, kDouble, kCollect, kContinue, kControls };

    void _Play();
    // the plan to follow from now, when the one it follows does not hold
    PlanResult _Think(bool onPlan, bool asForeseen);
    void _PlayAsPerson();
    void _Schedule(Control control);
    void _Menus();
    void _See();
    void _TrackBird();
    bool _Press(Control control);
    bool _Usable(Control control) const;
    // whether it has been in view long enough to act on (and notes when that is new)
    bool _ActsOn(const engine::SceneObject* o, bool* fresh = nullptr);

    std::array<engine::Ref<engine::SceneObject>, kControls> _controls;
    struct Seen {
        float since;  // when it came into view
        bool acted;   // it has been acted on
    };
    std::unordered_map<const engine::SceneObject*, Seen> _seen;
    // the called birds flying in, and since when; kept only while they fly
    std::vector<std::pair<const engine::SceneObject*, float>> _flying, _flyingNow;
    PlanWorld _world;
    bool _seenNew = false;  // something came to be acted on at this look
    float _newCageX = 1e9f; // the nearest caged bird among those
    // the plan it follows, and what it was made from
    PlanResult _plan;
    int _planStep = 0;  // the plan's next move
    int _planAge = 0;   // moves made since it last searched
    PlanMove _lastMove = PlanMove::None;
    float _searchMargin = 0;  // the closest approach the last search foresaw
    int _planStack = 0;
    bool _planLanding = false;
    float _planSpeed = 0;
    float _clock = 0;          // game seconds since the start
    float _nextThink = 0;
    float _nextCast = 0;
    float _nextMenu = 0;       // the earliest time of the next menu press
    int _menuSeen = -1;        // the menu control seen last frame
    float _menuSeenSince = 0;  // since when it has been shown
    // the bird as it has been watched
    int _birdState = -1;
    int _stackSeen = 0;
    float _upLeft = 0;
    float _stayLeft = 0;
    // ---- a person
    Skill _skill;
    PressErrors _errors{0};
    std::vector<std::pair<float, PlanWorld>> _noted;  // what it saw, and when, oldest first
    struct Press {
        float at;
        Control control;
    };
    std::vector<Press> _pending;  // presses decided on, by the time they land
    std::vector<Press> _pressed;  // presses made in the last seconds
    float _lastPressAt = -1e9f;   // the latest press made or decided on
    float _nextNote = 0;
};

}  // namespace Pelto
