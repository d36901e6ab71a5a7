#include "birds/BirdCues.h"

#include "audio/AudioMgr.h"
#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace Pelto {
namespace {

constexpr engine::Color kPlain{255, 255, 255, 255};
// The sink cue's flash: between the plain look and a warm red, five times a second.
constexpr engine::Color kWarm{255, 120, 110, 255};
constexpr float kFlashHz = 5.0f;
// The marks hang over the head and bob a little.
constexpr float kMarkBobHeight = 0.12f;
constexpr float kMarkBobHz = 3.0f;
// A fleeing bird's look: pale with fright.
constexpr engine::Color kPale{200, 215, 255, 255};

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    auto lerp = [t](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(std::lround(x + (float(y) - float(x)) * t));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// The mark's rest height is where the template put it; it bobs around that.
void Bob(engine::SceneObject* mark, float restY, float t) {
    if (!mark) return;
    const engine::Vec3 p = mark->transform().localPosition();
    mark->transform().SetLocalPosition({p.x, restY + kMarkBobHeight * std::sin(2 * 3.14159265f * kMarkBobHz * t), p.z});
}

// Hides a cue's mark until its cue shows it; its rest height over the head (0 without a mark).
float HideMark(const engine::Ref<engine::SceneObject>& mark) {
    if (!mark) return 0;
    mark->SetActive(false);
    return mark->transform().localPosition().y;
}

// The cry of one flight: every bird that starts to flee in the same frame shares it.
long g_lastCryFrame = -1;

}  // namespace

// ---- SinkCue

void SinkCue::Awake() { _markY = HideMark(m_mark); }

void SinkCue::Update() {
    const MainBird* bird = m_bird.Get();
    const bool warn = bird && bird->state() == MainBird::EState::Stay && bird->stayTimeRemain() <= kWarnTime;
    if (warn != _showing) _Show(warn);
    if (!_showing) return;
    _shownFor += engine::Time::deltaTime();
    const float flash = 0.5f - 0.5f * std::cos(2 * 3.14159265f * kFlashHz * _shownFor);
    if (engine::SpriteRenderer* look = m_look.Get()) look->SetColor(Mix(kPlain, kWarm, flash));
    Bob(m_mark.Get(), _markY, _shownFor);
}

void SinkCue::_Show(bool show) {
    _showing = show;
    _shownFor = 0;
    if (m_mark) {
        m_mark->SetActive(show);
        Bob(m_mark.Get(), _markY, 0);
    }
    if (engine::SpriteRenderer* look = m_look.Get()) look->SetColor(kPlain);
    if (!show) return;
    _cues += 1;
    AudioMgr::Answer("Sink");
}

// ---- FleeLook

void FleeLook::Awake() { _markY = HideMark(m_mark); }

void FleeLook::Update() {
    const CalledBird* bird = m_bird.Get();
    if (!bird) return;
    if (!_fleeing && bird->state() == CalledBird::EState::Leave) {
        _fleeing = true;
        if (m_mark) m_mark->SetActive(true);
        if (engine::SpriteRenderer* look = m_look.Get()) look->SetColor(kPale);
        if (g_lastCryFrame != engine::Time::frameCount()) {
            g_lastCryFrame = engine::Time::frameCount();
            AudioMgr::Answer("Flee");
        }
    }
    if (!_fleeing) return;
    _fledFor += engine::Time::deltaTime();
    Bob(m_mark.Get(), _markY, _fledFor);
}

}  // namespace Pelto
