#include "game/DeathCue.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace Pelto {
namespace {

// A cloud kills within half a unit ahead; look a little further, so the one that did is found.
constexpr float kLookAhead = 1.5f;
constexpr float kShake = 0.18f;     // world units
constexpr float kShakeRate = 45.0f;  // radians a second
constexpr engine::Color kFlash{255, 90, 90, 255};
constexpr float kMarkSize = 1.6f;
constexpr int kMarkOrder = 20;  // over the birds
constexpr float kViewHalfHeight = 5.0f;  // the camera's orthographic size

engine::Ref<DeathCue> s_current;

void Tint(engine::SceneObject& o, engine::Color c) {
    if (auto* r = o.GetComponent<engine::SpriteRenderer>()) r->SetColor(c);
}

}  // namespace

DeathCue::ECause DeathCue::Cause() {
    const DeathCue* cue = s_current.Get();
    return cue ? cue->_cause : ECause::None;
}

void DeathCue::Awake() {
    s_current = engine::Ref<DeathCue>(this);
    GameMgr::Instance()->StateChangedEvent.Add([self = engine::Ref<DeathCue>(this)](GameMgr::EState n, GameMgr::EState) {
        if (DeathCue* c = self.Get()) c->_OnStateChanged(n);
    });
}

void DeathCue::_OnStateChanged(GameMgr::EState newState) {
    if (newState != GameMgr::EState::Over || _cause != ECause::None) return;
    _cause = ECause::Fall;
    const engine::SceneObject* bird = GameMgr::Instance()->theBird();
    if (!bird) return;
    const engine::Vec3 p = bird->transform().position();
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast({p.x, p.y}, {1, 0}, kLookAhead, "Enemy");
    engine::Vec3 at{p.x, p.y, p.z - 0.5f};
    if (hit && hit.object) {
        _cause = ECause::Cloud;
        _cloud = engine::Ref<engine::SceneObject>(hit.object);
        at.x = hit.point.x;
    } else if (const engine::SceneObject* camera = GameMgr::Instance()->m_MainCamera.Get()) {
        // a fall: the spark at the bottom edge of the view, where the bird went out of it
        const float bottom = camera->transform().position().y - kViewHalfHeight + kMarkSize * 0.5f;
        if (at.y < bottom) at.y = bottom;
    }
    _time = 0;
    // A spark where the bird met the cloud (or left the view), shaking: a picture only, with no
    // body, so nothing of the course moves.
    engine::SceneObject* mark = engine::World::Get().CreateObject("HitMark");
    mark->transform().SetPosition(at);
    auto* look = mark->AddComponent<engine::SpriteRenderer>(engine::Sprites::Load("Sprite/fx/spark"));
    look->SetSize({kMarkSize, kMarkSize});
    look->SetSortingOrder(kMarkOrder);
    _mark = engine::Ref<engine::SceneObject>(mark);
    _markAt = mark->transform().position();
}

void DeathCue::Update() {
    if (_time >= kCueTime) return;
    _time += engine::Time::deltaTime();
    if (_time >= kCueTime) {
        _Finish();
        return;
    }
    const float fade = 1.0f - _time / kCueTime;
    if (engine::SceneObject* mark = _mark.Get()) {
        const float dx = std::sin(_time * kShakeRate) * kShake * fade;
        mark->transform().SetPosition({_markAt.x + dx, _markAt.y, _markAt.z});
    }
    // red and its own colour in turn, five times a second
    const bool red = static_cast<int>(_time * 10.0f) % 2 == 0;
    if (engine::SceneObject* cloud = _cloud.Get()) Tint(*cloud, red ? kFlash : engine::Color::White());
}

void DeathCue::_Finish() {
    if (engine::SceneObject* cloud = _cloud.Get()) Tint(*cloud, engine::Color::White());
    if (engine::SceneObject* mark = _mark.Get()) engine::World::Get().Destroy(mark);
}

const char* ToString(DeathCue::ECause cause) {
    switch (cause) {
        case DeathCue::ECause::Cloud: return "cloud";
        case DeathCue::ECause::Fall: return "fall";
        case DeathCue::ECause::None: break;
    }
    return "none";
}

}  // namespace Pelto
