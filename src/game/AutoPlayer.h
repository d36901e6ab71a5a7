#pragma once
// The game's own player (the --autoplay flag). It plays only through the controls a person uses: it
// presses the title, guide, HUD and result buttons by name, and only while they are shown and
// interactable. What it decides reads the game's public state: the manager's state, the player's bird
// and its stack, the camera, and ray casts ahead of the bird against the "Enemy" layer.
//
// Play: keep the bird at a safe height, rise over a deadly cloud ahead, drop a bird under one that
// hangs ahead above a tall stack, and cast the skill as soon as it is charged. Menus: close the guide,
// start, answer the finish offer with "Collect", and continue from the result panel.
//
// It runs on game time only, so a headless run with it stays a pure function of seed and script.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>

namespace engine {
class SceneObject;
}  // namespace engine

namespace Pelto {

class AutoPlayer : public engine::Component {
public:
    // What the player sees of the course around its bird, in world units. A lane is the line
    // straight ahead at one height; it is clear when no "Enemy" lies on it within the look-ahead.
    struct Sight {
        float birdY = 0;
        float targetY = 0;        // the height it likes to hold
        int stack = 0;            // settled called birds
        bool dropping = false;    // a bird was dropped and the bird has not landed yet: calls do not lift
        bool sinking = false;     // the bird sinks (its stay is over, or a drop)
        bool laneClear = true;    // its own lane: an "Enemy" on it kills
        float clearAbove = -1;    // distance up to the nearest clear lane below the ceiling; −1: none
        float clearBelow = -1;    // distance down to the nearest clear lane above the floor; −1: none
        bool riseClear = true;    // the lane one rise up is clear
        bool dropClear = true;    // the lane one drop down is clear and above the floor
    };
    enum class Move { None, Call, Uncall };

    // The move for what the player sees; no timing, no throttling.
    static Move Decide(const Sight& sight);

    // one call lifts the bird this much; one drop lowers it this much
    static constexpr float kRise = 0.9f;
    static constexpr float kDrop = 2.0f;
    // a stack at least this tall gives its top bird away under a cloud ahead above
    static constexpr int kTallStack = 3;

    // ---- engine hooks
    void Start() override;
    void Update() override;

private:
    enum Control { kStart, kGuide, kCall, kUncall, kCast, kCollect, kContinue, kControls };

    void _Play();
    void _Menus();
    Sight _Look() const;
    // Presses the control when it is shown and interactable; true when pressed.
    bool _Press(Control control);
    bool _Usable(Control control) const;

    std::array<engine::Ref<engine::SceneObject>, kControls> _controls;
    unsigned _enemyMask = 0;
    float _clock = 0;          // game seconds since the start
    float _nextCall = 0;       // the earliest time of the next call
    float _nextUncall = 0;     // the earliest time of the next drop
    float _nextMenu = 0;       // the earliest time of the next menu press
    int _menuSeen = -1;        // the menu control seen last frame
    float _menuSeenSince = 0;  // since when it has been shown
};

}  // namespace Pelto
