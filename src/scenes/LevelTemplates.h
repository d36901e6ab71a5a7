#pragma once
// The level's scene data as code: the barrier layer with its obstacle looks and the caged bird, the
// gold coin and the floating gold text, and the skill effect that rides on the player's bird.
#include "engine/core/Template.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace Pelto {

// Builds the level's objects into the game scene: the BarrierLayer object with its templates,
// sprites and controllers wired. Called by the game scene set-up after the finish marker exists.
void SetupLevel(engine::Scene& scene, engine::SceneObject& passGamePosObj);
// The gold coin template (GoldFly) and the floating gold text template (GoldEffectTextObj).
engine::Template GoldFlyTemplate();
engine::Template GoldEffectTextTemplate();
// Adds the skill-effect child (carrying MainBirdFPS, its particle effect, the "shandian" child,
// the progress image) under the player's bird template root; returns the child.
engine::SceneObject& BuildSkillEffect(engine::SceneObject& mainBirdRoot);

// The obstacle looks: every cloud is a deadly thundercloud ("Enemy" tag and layer), every balloon a
// harmless "Obstacle".
engine::Template CloudTemplate(int look);
engine::Template BalloonTemplate(int look);
constexpr int kCloudLooks = 3;
constexpr int kBalloonLooks = 3;
// The caged bird: BirdTemplate, body, collider, chirp source, "LockObj", "Bruken", "Anim" and the
// two extra looks.
engine::Template CagedBirdTemplate();

}  // namespace Pelto
