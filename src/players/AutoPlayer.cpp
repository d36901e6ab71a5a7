#include "players/AutoPlayer.h"

#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ads/Ads.h"
#include "engine/platform/Automation.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "game/GameMgr.h"
#include "game/GoldEffectTextObj.h"
#include "game/GoldFly.h"
#include "level/BarrierLayer.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace Pelto {
namespace {

// The controls it presses, by name, in the order of AutoPlayer::Control.
constexpr std::string_view kNames[] = {"startClick", "clickPlay",    "callButton",   "uncallButton",
                                       "castButton", "DoubleButton", "cancelButton", "continueButton"};

constexpr float kCastMargin = 0.3f;      // it casts when the plan at double speed keeps this far off
constexpr float kCastEvery = 0.5f;       // and asks itself no more often than this
constexpr float kNestBelow = 1.75f / 1.5f;  // nest 0 under the bird's centre: its picture's height / 1.5
constexpr float kNestStep = 2.0f;        // two called-bird heights between nests
constexpr float kSettleWithin = 3.0f;    // a called bird settles this close to its nest's x
constexpr float kBirdHalf = 0.6f;        // half the height of the bird's body
constexpr float kCalledHalf = 0.5f;      // and of a called bird's
constexpr float kTapLands = 2 * PlanRules::kFrame;  // a tap presses down next frame, the button answers its release
// a person
constexpr float kNoteEvery = 0.05f;      // it notes what it sees this often
constexpr float kDecideEvery = 0.1f;     // and decides this often
constexpr float kPressedKept = 3.0f;     // seconds its own presses stay in mind
constexpr float kLateCall = 0.6f;        // a call that may settle this long after its press is late

engine::SceneObject* FindNamed(engine::SceneObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (int i = 0; i < o.childCount(); ++i) {
        if (engine::SceneObject* found = FindNamed(*o.GetChild(i), name)) return found;
    }
    return nullptr;
}

// A called bird spawns on the border of a view-sized rectangle round the bird: the soonest and the
// latest it settles in the nest `nest`, over that border.
std::pair<float, float> SettleRange(float viewWidth, float viewHeight, int nest, float speed) {
    const float tx = 0, ty = -kNestBelow - kNestStep * static_cast<float>(nest);
    constexpr int kSamples = 8;
    float soonest = 1e9f, latest = 0;
    for (int i = 0; i <= kSamples; ++i) {
        const float f = static_cast<float>(i) / kSamples - 0.5f;
        for (float sx : {-viewWidth / 2, viewWidth / 2}) {
            const float t = AutoPlayer::SettleIn(sx, f * viewHeight, tx, ty, speed);
            soonest = std::min(soonest, t);
            latest = std::max(latest, t);
        }
        for (float sy : {-viewHeight / 2, viewHeight / 2}) {
            const float t = AutoPlayer::SettleIn(f * viewWidth, sy, tx, ty, speed);
            soonest = std::min(soonest, t);
            latest = std::max(latest, t);
        }
    }
    return {soonest + PlanRules::kFrame, latest + PlanRules::kFrame};
}

}  // namespace

float AutoPlayer::SettleIn(float fromX, float fromY, float targetX, float targetY, float speed) {
    const float dx = std::fabs(fromX - targetX);
    if (dx <= kSettleWithin || speed <= 0) return PlanRules::kFrame;
    const float dist = std::hypot(dx, fromY - targetY);
    return (dx - kSettleWithin) * dist / (speed * dx) + PlanRules::kFrame;
}

bool AutoPlayer::PayoutPending() {
    const GameMgr* mgr = GameMgr::Instance();
    if (!mgr || mgr->state() != GameMgr::EState::Pass) return false;
    if (mgr->IsInvoking("OnCollect")) return true;
    const engine::World& world = engine::World::Get();
    if (world.FindObjectOfType<GoldFly>() || world.FindObjectOfType<GoldEffectTextObj>()) return true;
    const UICanvas* canvas = UICanvas::Instance();
    const engine::SceneObject* hud = canvas ? canvas->m_hudPanel.Get() : nullptr;
    const HUDPanel* panel = hud ? hud->GetComponent<HUDPanel>() : nullptr;
    return panel && panel->IsInvoking("_OnPass");
}

bool AutoPlayer::ResultShown() {
    const UICanvas* canvas = UICanvas::Instance();
    const engine::SceneObject* over = canvas ? canvas->m_overPanel.Get() : nullptr;
    return over && over->activeInHierarchy();
}

void AutoPlayer::Start() {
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
    // an ad card covers everything: it is closed once it may be
    if (const engine::AdOverlay& ad = engine::Ads::overlay(); ad.isOpen()) {
        if (ad.remaining() <= 0 && _clock >= _nextMenu) {
            const engine::RectF close = engine::AdOverlay::CloseControl();
            engine::Automation::Get().TapAt({close.x + close.w / 2, close.y + close.h / 2});
            _nextMenu = _clock + kMenuEvery;
        }
        return;
    }
    if (mgr->state() == GameMgr::EState::Playing) {
        _Play();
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
    // pressed as a script's tap is, at the next frame: a recording of the run replays it exactly
    engine::Automation::Get().Tap(std::string(kNames[control]));
    return true;
}

void AutoPlayer::SetSkill(const Skill& skill, std::uint64_t seed) {
    _skill = skill;
    _errors = PressErrors(seed ^ 0x5EEDull);
}

bool AutoPlayer::_ActsOn(const engine::SceneObject* o, bool* fresh) {
    auto [it, added] = _seen.try_emplace(o, Seen{_clock, false});
    (void)added;
    // a person's delay is the age of what it noted
    if (!_skill.person && _clock - it->second.since < kReaction) return false;
    if (!it->second.acted) {
        it->second.acted = true;
        _seenNew = true;
        if (fresh) *fresh = true;
    }
    return true;
}

void AutoPlayer::_TrackBird() {
    const GameMgr* mgr = GameMgr::Instance();
    const MainBird* bird = mgr->mainBird();
    const float dt = engine::Time::deltaTime();
    const int state = static_cast<int>(bird->state());
    const int stack = static_cast<int>(mgr->calledBirds.size());
    const bool settled = stack > _stackSeen;
    if (bird->state() == MainBird::EState::Up) {
        _upLeft = (state != _birdState || settled) ? bird->flyUpTime : _upLeft - dt;
    } else if (bird->state() == MainBird::EState::Stay) {
        _stayLeft = state != _birdState ? bird->flyStayTime : _stayLeft - dt;
    }
    _birdState = state;
    _stackSeen = stack;
}

// What is in view, and for how long it has been.
void AutoPlayer::_See() {
    const GameMgr* mgr = GameMgr::Instance();
    const MainBird* bird = mgr->mainBird();
    const engine::Vec3 p = bird->transform().position();
    const engine::Vec3 cameraAt = mgr->m_MainCamera ? mgr->m_MainCamera->transform().position() : p;
    const engine::Camera* camera = mgr->m_MainCamera ? mgr->m_MainCamera->GetComponent<engine::Camera>() : nullptr;
    const float viewHeight = camera ? 2 * camera->orthographicSize() : 10.0f;
    const float viewWidth = camera ? viewHeight * camera->aspect() : 17.8f;
    const float viewRight = cameraAt.x + viewWidth / 2;

    PlanWorld& w = _world;
    w.clouds.clear();
    w.cages.clear();
    w.settles.clear();
    _seenNew = false;
    _newCageX = 1e9f;
    w.birdX = p.x;
    w.birdY = p.y;
    w.cameraY = cameraAt.y;
    w.speed = std::max(mgr->m_mainCameraSpeed, 0.0f);
    w.stack = static_cast<int>(mgr->calledBirds.size());
    w.landing = mgr->IsMainBirdFall();
    w.landY = -100;
    if (w.landing && !mgr->calledBirds.empty() && mgr->calledBirds.front()) {
        w.landY = mgr->calledBirds.front()->transform().position().y + kCalledHalf + kBirdHalf;
    }
    switch (bird->state()) {
        case MainBird::EState::Up:
            w.mode = PlanWorld::Mode::Up;
            w.timer = std::max(_upLeft, PlanRules::kFrame);
            break;
        case MainBird::EState::Fall:
            w.mode = PlanWorld::Mode::Fall;
            w.timer = 0;
            break;
        default:
            w.mode = PlanWorld::Mode::Stay;
            w.timer = std::max(_stayLeft, PlanRules::kFrame);
            break;
    }
    const engine::Rigidbody2D* body = bird->sceneObject().GetComponent<engine::Rigidbody2D>();
    w.birdVy = body ? body->velocity().y : 0;
    w.horizon = std::clamp((viewRight - p.x) / std::max(w.speed, 0.1f), 1.0f, std::min(kHorizon, _skill.lookAhead));
    const float flySpeed = 30.0f;
    std::tie(w.callSoonest, w.callLatest) = SettleRange(viewWidth, viewHeight, w.stack, flySpeed);
    w.callSoonest += kTapLands;
    w.callLatest += kTapLands;

    // the course: clouds kill, caged birds pay; balloons only stand in the way
    if (const BarrierLayer* layer = BarrierLayer::Instance.Get(); layer && layer->sceneObject().activeInHierarchy()) {
        for (const auto& child : layer->sceneObject().children()) {
            const bool cloud = child->CompareTag("Enemy");
            const bool cage = child->CompareTag("BirdTemplate");
            if (!cloud && !cage) continue;
            const engine::BoxCollider2D* box = child->GetComponent<engine::BoxCollider2D>();
            if (!box || (cage && box->isTrigger())) continue;
            const engine::Vec3 at = child->transform().position();
            const engine::SpriteRenderer* look = child->GetComponent<engine::SpriteRenderer>();
            const float halfLook = look ? look->size().x / 2 : box->size().x / 2;
            if (at.x + halfLook < p.x - 2 || at.x - halfLook > viewRight) continue;
            bool fresh = false;
            if (!_ActsOn(child.get(), &fresh)) continue;
            const float cx = at.x + box->offset().x, cy = at.y + box->offset().y;
            if (cage && fresh) _newCageX = std::min(_newCageX, cx);
            if (cloud) {
                w.clouds.push_back({cx - box->size().x / 2, cx + box->size().x / 2, cy - box->size().y / 2,
                                    cy + box->size().y / 2});
            } else {
                w.cages.push_back({cx, cy});
            }
        }
    }
    std::sort(w.clouds.begin(), w.clouds.end(), [](const PlanWorld::Box& a, const PlanWorld::Box& b) { return a.x0 < b.x0; });
    w.safeX = mgr->m_gamePassPos ? mgr->m_gamePassPos->transform().position().x : 1e9f;

    // the birds on their way to the nest under the stack
    const float nestY = p.y - kNestBelow - kNestStep * static_cast<float>(w.stack);
    _flyingNow.clear();
    if (engine::Scene* scene = sceneObject().scene()) {
        for (const auto& root : scene->roots()) {
            const CalledBird* called = root->GetComponent<CalledBird>();
            if (!called || called->state() != CalledBird::EState::Fly) continue;
            // it aims where the bird was when it set off
            float since = _clock;
            for (const auto& [o, t] : _flying) {
                if (o == root.get()) since = t;
            }
            _flyingNow.emplace_back(root.get(), since);
            const float age = _clock - since;
            const engine::Vec3 at = root->transform().position();
            w.settles.push_back(SettleIn(at.x, at.y, p.x - w.speed * age, nestY, called->spawnFlySpeed));
        }
    }
    std::swap(_flying, _flyingNow);
}

PlanResult AutoPlayer::_Think(bool onPlan, bool asForeseen) {
    const PlanWorld& w = _world;
    // the rest of the plan, foreseen anew (with what came into view, the birds that settled, the
    // bird where it is): it keeps to it while it keeps as far from trouble as the last search could
    const PlanResult rest = onPlan ? Follow(w, _plan, _planStep) : PlanResult{};
    const float need = _searchMargin - kMarginShrink;
    // what wants thinking over from now: birds of the stack lost to a cloud, the bird not where or as
    // foreseen
    const bool lost = w.stack < _planStack - (_lastMove == PlanMove::Uncall ? 1 : 0);
    const bool fresh = !onPlan || lost || !asForeseen;
    if (!fresh && rest.safe && rest.margin >= need && _newCageX > 1e8f) {
        ++_planAge;
        return rest;
    }
    if (!fresh) {
        // trouble far ahead (or a caged bird newly in view): it keeps to the rest up to a while
        // before it gets there and thinks only from there on
        const int lived = rest.safe ? rest.steps : static_cast<int>(rest.lived / kThinkEvery);
        int trouble = 0;
        while (trouble < lived && rest.closest[trouble] >= need) ++trouble;
        if (_newCageX < 1e8f) {
            trouble = std::min(trouble, static_cast<int>((_newCageX - w.birdX) / (std::max(w.speed, 0.1f) * kThinkEvery)));
        }
        if (trouble - kTailLead >= kTailAtLeast) {
            const PlanResult found = Plan(w, &rest, trouble - kTailLead);
            if (found.safe && found.margin >= need) {
                _planAge = 1;
                return found;
            }
        }
    }
    // in trouble it looks wider for a way out; otherwise it keeps to the rest of its plan unless the
    // search finds a clearly better way
    _world.beam = _plan.safe ? kBeam : kWideBeam;
    const PlanResult found = Plan(w, rest.safe ? &rest : nullptr);
    _searchMargin = found.margin;
    _planAge = 1;
    return found;
}

void AutoPlayer::_Play() {
    const GameMgr* mgr = GameMgr::Instance();
    const MainBird* bird = mgr->mainBird();
    if (!bird) return;
    _TrackBird();
    if (bird->state() == MainBird::EState::Dead || bird->state() == MainBird::EState::Pass) return;
    if (_skill.person) {
        _PlayAsPerson();
        return;
    }
    if (_clock < _nextThink) return;
    _nextThink = _clock + kThinkEvery - PlanRules::kFrame / 2;
    _See();

    // follow the plan while it holds
    const PlanWorld& w = _world;
    const int k = _planStep;
    const bool onPlan = _plan.safe && k > 0 && k < _plan.steps;
    // the bird where and as the plan foresaw it
    const bool asForeseen = onPlan && w.landing == _planLanding && w.speed == _planSpeed &&
                            (w.mode == _plan.mode[0][k - 1] || w.mode == _plan.mode[1][k - 1]) &&
                            w.birdY >= _plan.yLow[k - 1] - kHeightSlack && w.birdY <= _plan.yHigh[k - 1] + kHeightSlack;
    const bool holds = asForeseen && w.stack == _planStack && !_seenNew && _planAge < kFollowAtMost &&
                       _plan.margin >= kFollowMargin;
    // the skill is weighed when it thinks anew
    if (!holds && _clock >= _nextCast && _Usable(kCast)) {
        _nextCast = _clock + kCastEvery;
        PlanWorld fast = _world;
        fast.speed *= 2;
        fast.horizon = std::min(fast.horizon, kHorizon / 2);
        fast.beam = kBeam;
        const PlanResult r = Plan(fast);
        if (r.safe && r.margin >= kCastMargin && _Press(kCast)) {
            _planStep = 0;
            return;
        }
    }
    PlanMove move;
    if (holds) {
        move = _plan.moves[k];
        ++_planStep;
        ++_planAge;
    } else {
        _plan = _Think(onPlan, asForeseen);
        move = _plan.move;
        _planStep = 1;
        _planStack = w.stack;
        _planLanding = w.landing;
        _planSpeed = w.speed;
    }
    _lastMove = move;
    bool pressed = true;
    switch (move) {
        case PlanMove::Call: pressed = _Press(kCall); break;
        case PlanMove::Uncall: pressed = _Press(kUncall); break;
        case PlanMove::None: break;
    }
    if (!pressed) _planStep = 0;  // it went otherwise than planned: think again next time
}

void AutoPlayer::_Schedule(Control control) {
    const float at = std::max({_clock + 2 * _skill.error + _errors.Next(_skill.error), _lastPressAt + _skill.pressGap,
                               _clock});
    _lastPressAt = at;
    _pending.push_back({at, control});
}

void AutoPlayer::_PlayAsPerson() {
    // the presses that land now
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].at > _clock + 1e-4f) {
            ++i;
            continue;
        }
        if (_Press(_pending[i].control)) _pressed.push_back({_clock, _pending[i].control});
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    _pressed.erase(std::remove_if(_pressed.begin(), _pressed.end(),
                                  [&](const Press& p) { return p.at < _clock - kPressedKept; }),
                   _pressed.end());
    if (_clock < _nextNote) return;
    _nextNote = _clock + kNoteEvery - PlanRules::kFrame / 2;
    _See();
    _noted.emplace_back(_clock, _world);
    // what it decides on: what it noted this long ago
    const float age = std::max(_skill.reaction - 2 * _skill.error, 0.0f);
    size_t use = _noted.size();
    for (size_t i = 0; i < _noted.size(); ++i) {
        if (_noted[i].first <= _clock - age + 1e-3f) use = i;
    }
    if (use == _noted.size()) return;
    if (use > 0) _noted.erase(_noted.begin(), _noted.begin() + static_cast<std::ptrdiff_t>(use));
    if (_clock < _nextThink) return;
    _nextThink = _clock + kDecideEvery - PlanRules::kFrame / 2;

    PlanWorld w = _noted.front().second;
    const float since = _noted.front().first;
    // with what it pressed since then in mind: a call is a bird on its way, a drop it waits to see land
    for (const auto* list : {&_pressed, &_pending}) {
        for (const Press& p : *list) {
            if (p.at < since) continue;
            if (p.control == kUncall || p.control == kCast) return;
            if (p.control == kCall) w.settles.push_back(p.at - since + (w.callSoonest + w.callLatest) / 2);
        }
    }
    // it knows its presses come late: a bird it calls now settles a reaction time, give or take two
    // spreads of its error, later than one called at the moment it decides on
    w.callSoonest += _skill.reaction - 2 * _skill.error;
    w.callLatest += _skill.reaction + 2 * _skill.error;
    w.mayDrop = _skill.casts && w.stack >= 3;  // a drop it makes lands on a stack that catches it
    if (_skill.casts && _Usable(kCast)) {
        PlanWorld fast = w;
        fast.speed *= 2;
        const PlanResult r = Plan(fast);
        if (r.safe && r.margin >= kCastMargin) {
            _Schedule(kCast);
            return;
        }
    }
    PlanMove move = Plan(w).move;
    // a person keeps its bird in the middle of the sky: high up it does not call (unless a called
    // bird would come too late to stop a sink: a tall stack), and low down it calls before its bird
    // sinks further, unless a bird is on its way
    const bool sinks = w.mode == PlanWorld::Mode::Fall || (w.mode == PlanWorld::Mode::Stay && w.timer < w.callLatest);
    if (move == PlanMove::Call && w.birdY > _skill.highest && !(sinks && w.callLatest > _skill.reaction + kLateCall)) return;
    if (move == PlanMove::None && w.settles.empty() && w.birdY < _skill.lowest && sinks) move = PlanMove::Call;
    switch (move) {
        case PlanMove::Call: _Schedule(kCall); break;
        case PlanMove::Uncall: _Schedule(kUncall); break;
        case PlanMove::None: break;
    }
}

void AutoPlayer::_Menus() {
    // the guide covers the title: close it first; the finish offer is taken; the result panel's
    // continue waits for the payout
    int shown = -1;
    for (Control c : {kGuide, kStart, kDouble, kCollect, kContinue}) {
        if (_Usable(c)) {
            shown = c;
            break;
        }
    }
    if (shown == kContinue && PayoutPending()) shown = -1;
    if (shown != _menuSeen) {
        _menuSeen = shown;
        _menuSeenSince = _clock;
    }
    if (shown < 0 || _clock < _nextMenu || _clock - _menuSeenSince < kMenuDelay) return;
    if (_Press(static_cast<Control>(shown))) _nextMenu = _clock + kMenuEvery;
    _birdState = -1;
    _stackSeen = 0;
    _planStep = 0;
    _pending.clear();
    _pressed.clear();
    _noted.clear();
}

}  // namespace Pelto
