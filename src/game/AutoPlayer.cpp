#include "game/AutoPlayer.h"

#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Button.h"
#include "game/GameMgr.h"

#include <string_view>

namespace Pelto {
namespace {

// The controls it presses, by name, in the order of AutoPlayer::Control.
constexpr std::string_view kNames[] = {"startClick", "clickPlay",    "callButton",    "uncallButton",
                                       "castButton", "cancelButton", "continueButton"};

// ---- timing, game seconds
constexpr float kCallEvery = 0.3f;    // at most one call this often
constexpr float kUncallEvery = 0.8f;  // a drop lets the bird sink onto the stack first
constexpr float kMenuDelay = 0.5f;    // a menu button is pressed once it has been shown this long
constexpr float kMenuEvery = 0.5f;    // and menu presses no closer together than this

// ---- sight, world units
constexpr float kLookAhead = 3.0f;    // how far ahead it looks at a camera speed of 1
constexpr float kLaneStep = 0.5f;     // spacing of the lanes it looks along
constexpr int kLanesUp = 8;           // lanes looked at above the bird
constexpr int kLanesDown = 10;        // and below it
constexpr float kTopZoneNear = 2.0f;  // the bird stops rising this close to the top zone
constexpr float kFloorBelowCamera = 3.0f;  // it never goes lower than this under the camera's centre
constexpr float kTargetY = 5.5f;      // the height it likes to hold (where play begins)
constexpr float kHighAbove = 1.5f;    // this far above it, a drop is free

// Searches depth first, the object itself before its children, so the first match in that order
// wins when a name occurs twice. Null when nothing matches.
engine::SceneObject* FindNamed(engine::SceneObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (int i = 0; i < o.childCount(); ++i) {
        if (engine::SceneObject* found = FindNamed(*o.GetChild(i), name)) return found;
    }
    return nullptr;
}

// An "Enemy" on the lane at `from` within `distance` ahead, or the lane starting inside one.
bool Blocked(engine::Vec2 from, float distance, unsigned mask) {
    if (engine::Physics2D::OverlapPoint(from, mask)) return true;
    return static_cast<bool>(engine::Physics2D::Raycast(from, {1, 0}, distance, mask));
}

}  // namespace

AutoPlayer::Move AutoPlayer::Decide(const Sight& s) {
    // A drop lands the bird on the next bird of the stack, so the last one is never dropped: the bird
    // would sink for good. With no stack at all a drop only starts the sink, and a call ends it.
    const bool canDrop = s.stack != 1;
    if (s.dropping) return s.stack == 0 ? Move::Call : Move::None;
    if (!s.laneClear) {
        // out of the way of what lies ahead: up when a lane above is near, else down
        const bool up = s.clearAbove >= 0 && (s.clearBelow < 0 || s.clearAbove <= s.clearBelow + kRise);
        if (up || s.clearBelow < 0 || !canDrop) return Move::Call;
        return Move::Uncall;
    }
    // a cloud ahead just above: a tall stack gives a bird away (the drop charges the skill)
    if (!s.riseClear && s.stack >= kTallStack && s.dropClear) return Move::Uncall;
    // hold the height: lift when low or sinking, as long as the rise stays clear
    if ((s.birdY < s.targetY || s.sinking) && s.riseClear) return Move::Call;
    // high enough to give a bird away for the skill
    if (s.birdY > s.targetY + kHighAbove && s.stack >= 2 && s.dropClear) return Move::Uncall;
    return Move::None;
}

void AutoPlayer::Start() {
    _enemyMask = engine::Layers::Mask("Enemy");
    engine::Scene* scene = sceneObject().scene();
    if (!scene) return;
    for (int c = 0; c < kControls; ++c) {
        for (const auto& root : scene->roots()) {
            if (engine::SceneObject* found = FindNamed(*root, kNames[c])) {
                _controls[static_cast<size_t>(c)] = found;
                break;
            }
        }
    }
}

void AutoPlayer::Update() {
    _clock += engine::Time::deltaTime();
    const GameMgr* mgr = GameMgr::Instance();
    if (!mgr) return;
    if (mgr->state() == GameMgr::EState::Playing) {
        _Play();
        // Forgets the last menu button, so one shown after the run has to wait its full delay
        // again.
        _menuSeen = -1;
    } else {
        _Menus();
    }
}

bool AutoPlayer::_Usable(Control control) const {
    engine::SceneObject* o = _controls[static_cast<size_t>(control)].Get();
    if (!o || !o->activeInHierarchy()) return false;
    const engine::Button* button = o->GetComponent<engine::Button>();
    return button && button->IsInteractable();
}

bool AutoPlayer::_Press(Control control) {
    if (!_Usable(control)) return false;
    // _Usable has just proved that the object and its button exist, so neither is tested again.
    _controls[static_cast<size_t>(control)]->GetComponent<engine::Button>()->Press();
    return true;
}

AutoPlayer::Sight AutoPlayer::_Look() const {
    const GameMgr* mgr = GameMgr::Instance();
    Sight s;
    const MainBird* bird = mgr->mainBird();
    if (!bird) return s;
    const engine::Vec3 p = bird->transform().position();
    s.birdY = p.y;
    s.targetY = kTargetY;
    s.stack = static_cast<int>(mgr->calledBirds.size());
    s.dropping = mgr->IsMainBirdFall();
    s.sinking = bird->state() == MainBird::EState::Fall;
    const float cameraY = mgr->m_MainCamera ? mgr->m_MainCamera->transform().position().y : p.y;
    const float floor = cameraY - kFloorBelowCamera;
    const float ceiling = mgr->m_TopZone && mgr->m_TopZone->activeInHierarchy()
                              ? mgr->m_TopZone->transform().position().y - kTopZoneNear
                              : p.y + kLaneStep * kLanesUp;
    const float speed = mgr->m_mainCameraSpeed > 1.0f ? mgr->m_mainCameraSpeed : 1.0f;
    const float ahead = kLookAhead * speed;
    auto blocked = [&](float y) { return Blocked({p.x, y}, ahead, _enemyMask); };

    s.laneClear = !blocked(p.y);
    for (int i = 1; i <= kLanesUp; ++i) {
        const float y = p.y + kLaneStep * static_cast<float>(i);
        if (y > ceiling) break;
        if (!blocked(y)) {
            s.clearAbove = y - p.y;
            break;
        }
    }
    for (int i = 1; i <= kLanesDown; ++i) {
        const float y = p.y - kLaneStep * static_cast<float>(i);
        if (y < floor) break;
        if (!blocked(y)) {
            s.clearBelow = p.y - y;
            break;
        }
    }
    // the ceiling follows the camera, which only climbs while the bird does: the bird may start a rise
    // anywhere below it
    s.riseClear = p.y < ceiling && !blocked(p.y + kRise) &&
                  !engine::Physics2D::Raycast(p.xy(), {0, 1}, kRise + kLaneStep, _enemyMask);
    s.dropClear = p.y - kDrop >= floor && !blocked(p.y - kDrop);
    return s;
}

void AutoPlayer::_Play() {
    const GameMgr* mgr = GameMgr::Instance();
    const MainBird* bird = mgr->mainBird();
    if (!bird || bird->state() == MainBird::EState::Dead || bird->state() == MainBird::EState::Pass) return;
    if (_Press(kCast)) return;
    switch (Decide(_Look())) {
        case Move::Call:
            if (_clock >= _nextCall && _Press(kCall)) _nextCall = _clock + kCallEvery;
            break;
        case Move::Uncall:
            if (_clock >= _nextUncall && _Press(kUncall)) _nextUncall = _clock + kUncallEvery;
            break;
        case Move::None: break;
    }
}

void AutoPlayer::_Menus() {
    // the guide covers the title: close it first
    int shown = -1;
    for (Control c : {kGuide, kStart, kCollect, kContinue}) {
        if (_Usable(c)) {
            shown = c;
            break;
        }
    }
    if (shown != _menuSeen) {
        _menuSeen = shown;
        _menuSeenSince = _clock;
    }
    if (shown < 0 || _clock < _nextMenu || _clock - _menuSeenSince < kMenuDelay) return;
    if (_Press(static_cast<Control>(shown))) _nextMenu = _clock + kMenuEvery;
}

}  // namespace Pelto
