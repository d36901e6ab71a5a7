#pragma once
// A particle effect: emits small sprites from its object's world position, moves them under
// gravity in world space, fades and resizes them over their life, and draws them in the world pass.
// Particles can hit colliders: a particle that overlaps a solid collider (triggers are let through)
// on one of the layers it collides with reports the hit once, after the step, to every component of
// the effect's own object through OnParticleCollision(the object hit). The effect's own object and
// the objects above it are never hit by its particles.
// Emission draws from the effect's own generator, not the game's shared one: adding or removing an
// effect does not change the game's random draws, and a run still replays exactly.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class SceneObject;

struct ParticleEmission {
    float duration = 1;        // seconds of one emission cycle
    bool looping = true;       // a new cycle follows each one; otherwise emission ends with the cycle
    float rate = 10;           // particles per second while emitting
    int burst = 0;             // particles at the start of each cycle
    float lifetime = 1;        // seconds
    float speed = 2;           // world units per second at birth
    float speedVariation = 0;  // 0..1: each particle's speed is scaled by a random 1 − v .. 1
    float direction = 90;      // degrees in the object's own plane (90: up), the middle of the spread
    float spread = 360;        // degrees of the cone the particles leave in (360: all around)
    float radius = 0;          // world units: particles are born anywhere within this circle
    Vec2 gravity{0, 0};        // world units per second², world axes
    float size = 0.2f;         // world units at birth
    float endSize = -1;        // world units at death; < 0: the birth size
    Color color = Color::White();
    Color endColor = Color::White();  // multiplied in over the life; white keeps the colour
    bool fadeOut = true;       // alpha falls to 0 over the life
    int maxParticles = 200;
};

class ParticleEffect final : public Component {
public:
    ParticleEffect();
    explicit ParticleEffect(const ParticleEmission& emission);

    // set-up
    ParticleEmission& emission() { return _emission; }
    const ParticleEmission& emission() const { return _emission; }
    // Starts playing when the object becomes active (default on).
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Texture sheet: the sprites the particles show in turn over their life; each may be cut into
    // a grid of tiles shown in turn. With no sprite a particle is a square of its colour.
    void SetSprite(SpritePtr sprite, int index = 0);
    SpritePtr sprite(int index = 0) const;
    int spriteCount() const { return static_cast<int>(_sheet.size()); }
    void SetSheetTiles(int columns, int rows);

    // Collisions: layers whose solid colliders particles hit (0: none, the default), the radius of a
    // particle's collision circle (≤ 0: half its size), and whether a particle dies on its hit.
    unsigned collidesWith() const { return _collidesWith; }
    void SetCollidesWith(unsigned layerMask) { _collidesWith = layerMask; }
    float collisionRadius() const { return _collisionRadius; }
    void SetCollisionRadius(float radius) { _collisionRadius = radius; }
    bool killOnHit() const { return _killOnHit; }
    void SetKillOnHit(bool kill) { _killOnHit = kill; }

    // playback
    // Starts a cycle (its burst first) unless already emitting.
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Stops and removes every particle.
    void Clear();
    // From Play until Stop, or until a cycle that does not loop is over and its particles are gone.
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }

    // One step of the simulation (the frame tick runs it with the frame's game time).
    void Simulate(float dt);
    void Draw(const Camera& camera) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        Ref<SceneObject> lastHit;
    };
    const std::vector<Particle>& particles() const { return _particles; }

private:
    void Emit(int count);
    SceneObject* HitAt(Vec2 centre, float radius) const;
    void DispatchHits();
    float RandomValue();

    ParticleEmission _emission;
    std::vector<SpritePtr> _sheet;
    int _columns = 1;
    int _rows = 1;
    bool _playOnAwake = true;
    int _sortingOrder = 0;
    unsigned _collidesWith = 0;
    float _collisionRadius = 0;
    bool _killOnHit = true;

    bool _playing = false;
    bool _emitting = false;
    float _cycleTime = 0;
    float _owed = 0;  // fractional particles due
    std::vector<Particle> _particles;
    std::vector<Ref<SceneObject>> _hits;  // gathered while simulating, reported after
    std::uint64_t _random;
};

}  // namespace engine
