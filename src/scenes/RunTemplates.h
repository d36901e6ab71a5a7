#pragma once
// The templates of the run: the player's bird (one copy per run) and a called bird (one per call).
#include "engine/core/Template.h"

namespace Pelto {

// Drawn sizes, world units.
constexpr float kMainBirdWidth = 1.5f;
constexpr float kMainBirdHeight = 1.75f;
constexpr float kCalledBirdSize = 1.0f;
// A called bird is drawn larger than the size its nests are spaced by (two of those apart): birds
// this big stand one on another as a tower.
constexpr float kCalledBirdLook = 1.75f;

// Tagged "Player": MainBird, a body, a box collider (a trigger until the fly-in ends), an audio
// source, the root sprite renderer (empty while alive; the dead look; its height sets the nest
// layout), "Normal/Anim" with the animator of the living look, and the skill effect child.
engine::Template MainBirdTemplate();
// Tagged "CalledBird": CalledBird with its coin template, a body, a box collider (a trigger while it
// flies to its nest) and the sprite renderer whose sprite the game manager sets per skin.
engine::Template CalledBirdTemplate();

}  // namespace Pelto
