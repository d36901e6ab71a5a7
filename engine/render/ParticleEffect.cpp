/*
 * Emits, moves, collides and draws particles. Update feeds Simulate, which turns elapsed time into
 * births through Emit, then ages and moves the particles, and last reports the hits it gathered.
 * Simulate does nothing until Play has run; when emission ends, _playing stays set until the last
 * particle is gone. Draw changes no state: it works out size, colour and picture from each
 * particle's age.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is taken as int, so it may be negative; t must lie in 0..1 for the result to
    // fit a byte.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

// Each effect's generator starts from the next of these seeds, in the order effects are made.
std::uint64_t NextSeed() {
    static std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    seed += 0x9E3779B97F4A7C15ull;
    return seed;
}

// Reused by every effect's collision queries.
std::vector<BoxCollider2D*>& Overlaps() {
    // One shared list saves an allocation per particle; its contents last only until the next
    // query.
    static std::vector<BoxCollider2D*> found;
    return found;
}

}  // namespace

ParticleEffect::ParticleEffect() : _random(NextSeed()) {}
ParticleEffect::ParticleEffect(const ParticleEmission& emission) : _emission(emission), _random(NextSeed()) {}

// splitmix64, mapped to [0, 1].
float ParticleEffect::RandomValue() {
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return static_cast<float>(z >> 40) / static_cast<float>((1u << 24) - 1);
}

void ParticleEffect::SetSprite(SpritePtr sprite, int index) {
    if (index < 0) return;
    // Setting index 3 on an empty sheet makes four entries; the empty ones still take their turn
    // and draw as plain squares.
    if (static_cast<size_t>(index) >= _sheet.size()) _sheet.resize(static_cast<size_t>(index) + 1);
    _sheet[static_cast<size_t>(index)] = std::move(sprite);
}

SpritePtr ParticleEffect::sprite(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _sheet.size()) return nullptr;
    return _sheet[static_cast<size_t>(index)];
}

void ParticleEffect::SetSheetTiles(int columns, int rows) {
    // At least one tile each way, since Draw divides by these counts.
    _columns = std::max(1, columns);
    _rows = std::max(1, rows);
}

// ---- playback

void ParticleEffect::Play() {
    // Tests _emitting, not _playing, so that Play after Stop starts a new cycle while older
    // particles are still alive.
    if (_emitting) return;
    _playing = true;
    _emitting = true;
    _cycleTime = 0;
    _owed = 0;
    _particles.reserve(static_cast<size_t>(std::max(0, _emission.maxParticles)));
    Emit(_emission.burst);
}

void ParticleEffect::Stop() { _emitting = false; }

// Leaves _hits alone: a hit handler may call this while DispatchHits is still walking that list.
void ParticleEffect::Clear() {
    _emitting = false;
    _playing = false;
    _particles.clear();
}

void ParticleEffect::OnEnable() {
    if (_playOnAwake) {
        // Play returns early on an effect that is already emitting, so clearing first guarantees a
        // fresh cycle.
        Clear();
        Play();
    }
}

void ParticleEffect::OnDisable() { Clear(); }

void ParticleEffect::Update() { Simulate(Time::deltaTime()); }

void ParticleEffect::Emit(int count) {
    const ParticleEmission& e = _emission;
    const Transform& t = transform();
    const Vec2 origin = t.position().xy();
    const Rotation r = t.rotation();
    // Births over maxParticles are dropped, not postponed. The order of the random draws below is
    // part of what makes a run repeat.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < e.maxParticles; ++i) {
        // Direction 90 with spread 60 gives angles from 60 to 120 degrees.
        const float angle = (e.direction + (RandomValue() - 0.5f) * e.spread) * kDegrees;
        const Vec2 dir = r.Apply({std::cos(angle), std::sin(angle), 0}).xy();
        const float speed = e.speed * (1 - RandomValue() * Clamp01(e.speedVariation));
        Vec2 at = origin;
        if (e.radius > 0) {
            const float a = RandomValue() * 360.0f * kDegrees;
            // The square root spreads births evenly over the disc; a plain random distance would
            // crowd them at the centre, because area grows with the square of the radius.
            const float d = e.radius * std::sqrt(RandomValue());
            at += Vec2{std::cos(a), std::sin(a)} * d;
        }
        Particle p;
        p.position = at;
        p.velocity = dir * speed;
        // Kept above zero because age is divided by it.
        p.lifetime = e.lifetime > 0 ? e.lifetime : 0.001f;
        _particles.push_back(std::move(p));
    }
}

void ParticleEffect::Simulate(float dt) {
    if (!_playing || dt < 0) return;
    const ParticleEmission& e = _emission;

    // emission
    if (_emitting) {
        float left = dt;
        while (_emitting && left > 0) {
            // Steps end at the cycle's end, so a long frame passes through each cycle and its
            // burst: duration 1, 0.75 s in, dt 0.5 gives two steps of 0.25.
            const float step = std::min(left, std::max(0.0f, e.duration - _cycleTime));
            // The fraction is carried over: rate 10 with steps of 0.25 owes 2.5, emits 2, and
            // emits 3 the next time.
            _owed += e.rate * step;
            const int due = static_cast<int>(_owed);
            _owed -= static_cast<float>(due);
            Emit(due);
            _cycleTime += step;
            left -= step;
            if (_cycleTime >= e.duration) {
                // A duration of zero or less must end emission even when looping: its steps are 0
                // long, so `left` would never shrink and the loop would not end.
                if (!e.looping || e.duration <= 0) {
                    _emitting = false;
                } else {
                    _cycleTime = 0;
                    Emit(e.burst);
                }
            }
        }
    }

    // motion and collisions
    const bool collide = _collidesWith != 0;
    // Particles born just above are already in the list and are aged and moved by the whole dt
    // too.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        bool dead = p.age >= p.lifetime;
        if (!dead) {
            // Velocity changes before position: from rest, gravity -10 and dt 0.1 give velocity -1
            // and a move of -0.1 in this same step.
            p.velocity += e.gravity * dt;
            p.position += p.velocity * dt;
            if (collide) {
                const float life = Clamp01(p.age / p.lifetime);
                const float size = Lerp(e.size, e.endSize < 0 ? e.size : e.endSize, life);
                const float radius = _collisionRadius > 0 ? _collisionRadius : size / 2;
                SceneObject* other = HitAt(p.position, radius);
                // A particle that survives its hit may overlap the same object for many steps;
                // lastHit keeps that to one report until it hits something else.
                if (other && p.lastHit.Get() != other) {
                    p.lastHit = Ref<SceneObject>(other);
                    _hits.emplace_back(other);
                    dead = _killOnHit;
                }
            }
        }
        // After a removal i stays put, so that the particle moved in from the back gets its step
        // as well.
        if (dead) {
            // Order does not matter to the look; keep the vector dense.
            _particles[i] = std::move(_particles.back());
            _particles.pop_back();
        } else {
            ++i;
        }
    }
    if (!_emitting && _particles.empty()) _playing = false;
    if (!_hits.empty()) DispatchHits();
}

// The first solid collider on the effect's layers under the circle, outside the effect's own line
// of objects.
SceneObject* ParticleEffect::HitAt(Vec2 centre, float radius) const {
    std::vector<BoxCollider2D*>& found = Overlaps();
    if (Physics2D::OverlapCircle(centre, radius, _collidesWith, found, false) == 0) return nullptr;
    for (BoxCollider2D* collider : found) {
        SceneObject* other = &collider->sceneObject();
        bool own = false;
        // Climbs from the effect's object through its parents; children and siblings are not
        // excluded and can be hit.
        for (const SceneObject* o = &sceneObject(); o && !own; o = o->parent()) own = o == other;
        if (!own) return other;
    }
    return nullptr;
}

// Reported after the step, so that a handler may deactivate the effect or remove what was hit.
void ParticleEffect::DispatchHits() {
    Ref<ParticleEffect> self(this);
    for (size_t h = 0; h < _hits.size() && self && isActiveAndEnabled(); ++h) {
        SceneObject* other = _hits[h].Get();
        if (!other) continue;
        const auto& mine = sceneObject().components();
        // A handler may add components: go by index, and stop once the effect is gone or off.
        for (size_t i = 0; i < mine.size() && self && isActiveAndEnabled(); ++i) {
            if (!mine[i]->isActiveAndEnabled()) continue;
            // Looked up again for each component, as the previous handler may have removed the
            // object.
            SceneObject* target = _hits[h].Get();
            if (!target) break;
            mine[i]->OnParticleCollision(*target);
        }
    }
    // Also drops the hits left unreported when a handler switched the effect off.
    if (self) _hits.clear();
}

// ---- drawing

void ParticleEffect::Draw(const Camera& camera) const {
    if (_particles.empty()) return;
    Renderer& renderer = Renderer::Get();
    const ParticleEmission& e = _emission;
    // Absolute, so an object mirrored by a negative x scale still gives positive sizes.
    const float scale = std::fabs(transform().lossyScale().x);
    const float ppu = camera.pixelsPerUnit() * scale;
    const float endSize = e.endSize < 0 ? e.size : e.endSize;
    const int tiles = _columns * _rows;
    const int frames = static_cast<int>(_sheet.size()) * tiles;
    // One picture per sprite, at the largest size a particle reaches, scaled down when drawn.
    const float largest = std::max(e.size, endSize) * ppu;
    for (const Particle& p : _particles) {
        const float life = Clamp01(p.age / p.lifetime);
        const float side = Lerp(e.size, endSize, life) * ppu;
        if (side < 0.5f) continue;
        // The end colour multiplies the start: 200 with an end of 128 heads for 100, and is 150 at
        // half life.
        Color c{Mix(e.color.r, static_cast<std::uint8_t>(e.color.r * e.endColor.r / 255), life),
                Mix(e.color.g, static_cast<std::uint8_t>(e.color.g * e.endColor.g / 255), life),
                Mix(e.color.b, static_cast<std::uint8_t>(e.color.b * e.endColor.b / 255), life),
                Mix(e.color.a, static_cast<std::uint8_t>(e.color.a * e.endColor.a / 255), life)};
        if (e.fadeOut) c.a = static_cast<std::uint8_t>(c.a * (1 - life));
        if (c.a == 0) continue;
        const Vec3 at = camera.WorldToScreenPoint({p.position, 0});
        const Sprite* picture = nullptr;
        int tile = 0;
        if (frames > 0) {
            // With 8 frames, life 0.5 shows frame 4; life 1 would give 8, so it is held at 7. With
            // 4 tiles per sprite, frame 5 is tile 1 of sprite 1.
            const int frame = std::min(frames - 1, static_cast<int>(life * static_cast<float>(frames)));
            picture = _sheet[static_cast<size_t>(frame / tiles)].get();
            tile = frame % tiles;
        }
        if (!picture) {
            renderer.FillRect({at.x - side / 2, at.y - side / 2, side, side}, c);
            continue;
        }
        const Vec2 natural = picture->naturalSize;
        const float aspect = natural.y > 0 ? natural.x / natural.y : 1;
        const float w = side * aspect;
        const RectF dst{at.x - w / 2, at.y - side / 2, w, side};
        const Texture* texture = renderer.SpriteTexture(*picture, static_cast<int>(std::lround(largest * aspect * _columns)),
                                                        static_cast<int>(std::lround(largest * _rows)));
        // A whole picture goes through DrawTexture, which has quicker paths for unscaled copies.
        if (tiles == 1) {
            renderer.DrawTexture(texture, dst, 0, false, false, c);
        } else {
            const float tw = 1.0f / static_cast<float>(_columns);
            const float th = 1.0f / static_cast<float>(_rows);
            // Source is in fractions of the sheet: tile 5 of a 4 × 2 sheet starts at (0.25, 0.5).
            renderer.DrawTexturePart(texture, {(tile % _columns) * tw, (tile / _columns) * th, tw, th}, dst, c);
        }
    }
}

}  // namespace engine
