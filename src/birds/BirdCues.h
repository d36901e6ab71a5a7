#pragma once
// Cues that let the run's rules show themselves on the birds.
//
// SinkCue, on the player's bird: in the last moments of a hold, before the bird sinks, its look
// flashes warm and a sinking mark bobs over its head, with the "Sink" sound once per hold.
// FleeLook, on a called bird: once it is sent away (a helper touched a storm cloud, the run ended)
// it flees visibly, a fright mark over its head and its look paled, with the "Flee" cry once for
// all the birds that flee together.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace Pelto {

class CalledBird;
class MainBird;

class SinkCue : public engine::Component {
public:
    // Seconds before the end of a hold at which the cue begins.
    static constexpr float kWarnTime = 0.75f;

    // ---- set up in the template
    engine::Ref<MainBird> m_bird;
    engine::Ref<engine::SpriteRenderer> m_look;  // the living look, tinted while the cue shows
    engine::Ref<engine::SceneObject> m_mark;     // the sinking mark over the head, shown with the cue

    // ---- queries
    bool showing() const { return _showing; }
    // Holds that ended with the cue shown, this run.
    int cues() const { return _cues; }

    // ---- engine hooks
    void Awake() override;
    // Runs after the bird's own tick, so it sees this frame's countdown.
    void Update() override;

private:
    void _Show(bool show);

    bool _showing = false;
    int _cues = 0;
    float _shownFor = 0;
    float _markY = 0;  // the mark's rest height over the head
};

class FleeLook : public engine::Component {
public:
    // ---- set up in the template
    engine::Ref<CalledBird> m_bird;
    engine::Ref<engine::SpriteRenderer> m_look;  // the drawn look, paled while fleeing
    engine::Ref<engine::SceneObject> m_mark;     // the fright mark over the head

    bool fleeing() const { return _fleeing; }

    // ---- engine hooks
    void Awake() override;
    void Update() override;

private:
    bool _fleeing = false;
    float _fledFor = 0;
    float _markY = 0;
};

}  // namespace Pelto
