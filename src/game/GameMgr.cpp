#include "game/GameMgr.h"

#include "audio/AudioMgr.h"
#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Device.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameSettings.h"
#include "game/BestScore.h"
#include "game/BgImgPanel.h"
#include "game/GoldEffectTextObj.h"
#include "game/GoldFly.h"
#include "game/Helper.h"
#include "game/PlayerData.h"
#include "game/ShopItemCsv.h"
#include "level/BarrierLayer.h"
#include "rewards/CheckAds.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

#include <algorithm>
#include <string>

namespace Pelto {
namespace {

// The entry of a per-skin list for the skin in use, or nullptr (with one log line) when the list
// has none for it: a skin number read from a damaged preference file must not crash the run.
template <typename T>
const T* SkinEntry(const SkinList<T>& list, const char* what) {
    const int skin = PlayerData::Instance().curUseBird;
    if (const T* entry = list.Find(skin)) return entry;
    engine::Log::Warning("GameMgr: no {} for skin {} (the list holds {})", what, skin, list.size());
    return nullptr;
}

// The whole course of obstacles and caged birds goes at once.
void HideCourse() {
    if (BarrierLayer* layer = BarrierLayer::Instance.Get()) layer->sceneObject().SetActive(false);
}

}  // namespace

const char* ToString(GameMgr::EState state) {
    switch (state) {
        case GameMgr::EState::None: return "None";
        case GameMgr::EState::NewerGuide: return "NewerGuide";
        case GameMgr::EState::Start: return "Start";
        case GameMgr::EState::Playing: return "Playing";
        case GameMgr::EState::Over: return "Over";
        case GameMgr::EState::Pass: return "Pass";
    }
    return "None";
}

GameMgr::GameMgr() {
    // Invoke, InvokeRepeating and CancelInvoke are given these names as strings, so a renamed
    // method needs its string changed in both places.
    DefineCall("HandleCallBirdLeave", [this] { HandleCallBirdLeave(); });
    DefineCall("OnCollect", [this] { OnCollect(); });
}

// Defined here because the header only forward-declares ShopItemCsv, and destroying the unique_ptr
// to it needs the complete type.
GameMgr::~GameMgr() = default;

// ---- engine hooks

void GameMgr::Awake() {
    Mornel::GameSettings::app.Load();
    if (m_IsClearData) PlayerData::Instance().Clear();
    PlayerData::Instance().Load();
    // A skin number the table does not offer would leave every bird without a look.
    const ShopItemCsv& table = ShopTable();
    PlayerData& record = PlayerData::Instance();
    const int first = table.GetSkins().empty() ? 1 : table.GetSkins().front().id;
    // An empty table has no skin to find, so the second test keeps a record already on skin 1 from
    // being reported and rewritten.
    if (!table.FindSkin(record.curUseBird) && record.curUseBird != first) {
        engine::Log::Warning("preferences: $curUseBird {} is no skin of {}; using skin {}", record.curUseBird,
                             ShopItemCsv::kAssetPath, first);
        record.curUseBird = first;
    }
    Helper::PreloadBirdSprites();
    // The handler holds a Ref instead of a bare this, so a call after the manager is gone finds
    // null and does nothing.
    _quittingHandler = engine::World::Get().quitting.Add([self = engine::Ref<GameMgr>(this)] {
        if (GameMgr* mgr = self.Get()) mgr->_OnQuitting();
    });
}

void GameMgr::OnDestroy() {
    if (_quittingHandler) engine::World::Get().quitting.Remove(_quittingHandler);
    _quittingHandler = 0;
}

void GameMgr::Start() {
    AudioMgr::Instance()->PlayBgMusic();
    EnterState(EState::NewerGuide);
}

void GameMgr::Update() { _DoPlaying(); }

const ShopItemCsv& GameMgr::ShopTable() {
    if (!shopItemCsv) _LoadShopItemCsv();
    return *shopItemCsv;
}

void GameMgr::_LoadShopItemCsv() {
    // The object is created before the file is read: a missing file leaves an empty table that
    // ShopTable can still dereference, and the read is not tried again.
    shopItemCsv = std::make_unique<ShopItemCsv>();
    // A missing table has been reported by the loader; the shop then simply lists nothing.
    if (auto text = engine::AssetLoader::Instance().LoadText(ShopItemCsv::kAssetPath)) {
        shopItemCsv->Load(*text);
        if (shopItemCsv->GetRowList().empty()) {
            engine::Log::Warning("{}: the table holds no skins; the shop lists nothing", ShopItemCsv::kAssetPath);
        }
    }
}

// ---- queries

bool GameMgr::IsNestOccupyed(int index) const {
    // The range tests come first because they guard the element access; an entry in range may
    // still refer to a destroyed bird, which counts as free.
    return index >= 0 && index < NewNestIndex() && static_cast<bool>(calledBirds[static_cast<size_t>(index)]);
}

engine::SceneObject* GameMgr::GetTargetObj() const {
    if (!calledBirds.empty()) {
        if (CalledBird* top = calledBirds.front().Get()) return &top->sceneObject();
    }
    return theBird();
}

// ---- state machine

void GameMgr::EnterState(EState newState) {
    if (newState == _state) return;
    const EState old = _state;
    _state = newState;
    switch (newState) {
        case EState::Start:
            _SpawnMainBird();
            break;
        case EState::Playing:
            if (m_gamePassPos && theBird()) _totalPress = m_gamePassPos->transform().position().x - theBird()->transform().position().x;
            break;
        case EState::Over:
            _OnDead();
            break;
        case EState::Pass:
            SetCallBirdNone();
            InvalidCallBird();
            BankFinish();
            break;
        case EState::None:
        case EState::NewerGuide:
            break;
    }
    StateChangedEvent.Invoke(newState, old);
}

void GameMgr::_SpawnMainBird() {
    engine::SceneObject* parent = m_startPoint ? m_startPoint->sceneObject().parent() : nullptr;
    engine::SceneObject* copy = engine::World::Get().Spawn(m_templateMainBird, parent);
    if (!copy) return;
    // Stored before ChangeMainBirdSkin, which reaches the bird through theBird() and would return
    // at once without it.
    _theBird = copy;
    if (m_startPoint) copy->transform().SetPosition(m_startPoint->position());
    _mainBird = copy->GetComponent<MainBird>();
    if (_mainBird && m_endPoint) _mainBird->OnSpawn(*m_endPoint);
    ChangeMainBirdSkin();
}

// Looks for the animator on the child "Normal/Anim"; if the bird, the child, the animator or the
// skin's list entry is absent, the present look stays.
void GameMgr::ChangeMainBirdSkin() {
    if (!theBird()) return;
    engine::SceneObject* anim = theBird()->Find("Normal/Anim");
    engine::Animator* animator = anim ? anim->GetComponent<engine::Animator>() : nullptr;
    if (!animator) return;
    if (const auto* controller = SkinEntry(m_mainBirdAnimtorControllers, "animator controller")) {
        animator->SetController(*controller);
    }
}

// ---- play

void GameMgr::_DoPlaying() {
    if (_state != EState::Playing) return;
    _Follow();
    _UpdateProgress();
}

void GameMgr::_Follow() {
    if (!m_MainCamera) return;
    engine::Transform& camera = m_MainCamera->transform();
    camera.Translate({m_mainCameraSpeed * engine::Time::deltaTime(), 0, 0});
    // The manager's own object rides along with the camera, and the bird's Follow comes after both
    // moves so that it works from this frame's positions.
    transform().SetPosition(camera.position());
    if (MainBird* bird = _mainBird.Get()) bird->Follow();
}

void GameMgr::_UpdateProgress() {
    if (!m_gamePassPos || !theBird()) return;
    const float d = m_gamePassPos->transform().position().x - theBird()->transform().position().x;
    // A run that began on the finish line has nothing left to cover.
    float progress = _totalPress != 0 ? (_totalPress - d) / _totalPress : 1.0f;
    // With 40 units at the start and 10 left, progress is 0.75 and the score below 150. Beyond the
    // finish d turns negative and the ratio passes 1, so the cap holds the score at 200.
    progress = std::min(progress, 1.0f);
    PlayerData::Instance().curScores = static_cast<int>(progress * 200.0f);
    UICanvas* canvas = UICanvas::Instance();
    if (canvas && canvas->m_hudPanel) {
        if (auto* hud = canvas->m_hudPanel->GetComponent<HUDPanel>()) hud->SetProgress(progress);
    }
}

// ---- called birds

void GameMgr::HandleCallBird() {
    engine::SceneObject* copy = engine::World::Get().Spawn(m_templateCalledBird);
    if (!copy) return;
    if (auto* renderer = copy->GetComponent<engine::SpriteRenderer>()) {
        if (const auto* sprite = SkinEntry(m_callBirdSprites, "called-bird sprite")) renderer->SetSprite(*sprite);
    }
    // Counts calls, not birds present: it is not lowered when a bird leaves, so object names do
    // not repeat within a run.
    _numOfCalledBird += 1;
    copy->SetName("CallBird" + std::to_string(_numOfCalledBird));
    // The new bird enters calledBirds only in OnInto, so with two settled birds in nests 0 and 1
    // it is sent to nest 2.
    if (auto* bird = copy->GetComponent<CalledBird>()) bird->OnSpawn(NewNestIndex());
    PlayAudio("Fly1");
}

// Drops the player's bird and sends the top called bird away. With no called birds it stops after
// the drop: no skill point, no fall flag and no sound.
void GameMgr::HandleUncallBird() {
    if (MainBird* bird = _mainBird.Get()) bird->SetState(MainBird::EState::Fall);
    if (calledBirds.empty()) return;
    if (CalledBird* top = calledBirds.front().Get()) {
        top->Outo();
    } else {
        // A destroyed bird cannot take itself off the list through OnOuto, so its entry is removed
        // here.
        calledBirds.erase(calledBirds.begin());
    }
    UICanvas::Instance()->AddSkillPoint();
    // While this is set, OnInto appends newcomers below the stack instead of renumbering it.
    _isMainBirdFall = true;
    PlayAudio("Leave1");
}

void GameMgr::HandleCastSkill() {
    if (theBird()) {
        if (auto* bird = theBird()->GetComponent<MainBird>()) bird->EnterBurst();
    }
    m_mainCameraSpeed = 2.0f;
}

// Returns to a fixed 1.0, as the finish does, so a different speed set in the scene lasts only
// until then.
void GameMgr::HandleStopSkill() { m_mainCameraSpeed = 1.0f; }

void GameMgr::OnInto(CalledBird& callBird) {
    calledBirds.emplace_back(&callBird);
    if (_isMainBirdFall) {
        // The newcomer is already in the list searched here. If the top of three has left, nests 1
        // and 2 remain and the newcomer was aimed at 2; the highest number is 2, so it moves on to
        // 3.
        if (CalledBird* lowest = _lastCallBird()) callBird.SetIntoNestIndex(lowest->intoNestIndex() + 1);
        return;
    }
    UpdateIntoedBirdsPostion();
    if (MainBird* bird = _mainBird.Get()) bird->SetState(MainBird::EState::Up);
}

// Picks by nest number, not by position, because the two differ while the main bird falls.
// Destroyed entries are skipped, a tie goes to the earlier entry, and the result is null when no
// bird is alive.
CalledBird* GameMgr::_lastCallBird() const {
    CalledBird* pick = nullptr;
    for (const auto& ref : calledBirds) {
        CalledBird* b = ref.Get();
        if (!b) continue;
        if (!pick || b->intoNestIndex() > pick->intoNestIndex()) pick = b;
    }
    return pick;
}

void GameMgr::UpdateIntoedBirdsPostion() {
    const bool landing = _isMainBirdFall;
    _isMainBirdFall = false;
    for (size_t i = 0; i < calledBirds.size(); ++i) {
        CalledBird* b = calledBirds[i].Get();
        if (b && b->intoNestIndex() != static_cast<int>(i)) b->SetIntoNestIndex(static_cast<int>(i));
    }
    // A bird falling after a drop has landed on its stack: it ends its fall and holds its height as
    // after a rise. Left sinking, it would take the stack that caught it down into the kill zone (the
    // stack follows it from now on and never stops it). A sink after a stay is no landing.
    if (MainBird* bird = _mainBird.Get(); landing && bird && bird->state() == MainBird::EState::Fall) {
        bird->SetState(MainBird::EState::Stay);
    }
}

// Removes the entry without renumbering the rest, which waits for UpdateIntoedBirdsPostion. A bird
// that is not in the list is ignored.
void GameMgr::OnOuto(CalledBird& bird, bool /*mIsDead*/) {
    auto it = std::find_if(calledBirds.begin(), calledBirds.end(),
                           [&](const engine::Ref<CalledBird>& r) { return r.Get() == &bird; });
    if (it != calledBirds.end()) calledBirds.erase(it);
}

void GameMgr::HandleCallBirdLeave() {
    // Turns a nested call into nothing; a second walk would erase entries under the index of the
    // first.
    if (_isLeaving) return;
    _isLeaving = true;
    // Stops at 1, so the top bird stays. Walking backwards means an erase shifts only entries
    // already dealt with.
    for (int i = static_cast<int>(calledBirds.size()) - 1; i >= 1; --i) {
        if (CalledBird* b = calledBirds[static_cast<size_t>(i)].Get()) b->OnLeave();
        calledBirds.erase(calledBirds.begin() + i);
    }
    _isLeaving = false;
}

// ---- death

void GameMgr::_OnDead() {
    if (m_killZone) m_killZone->SetActive(false);
    if (m_TopZone) m_TopZone->SetActive(false);
    // The integer Range leaves out its upper bound, so this picks Dead1, Dead2 or Dead3.
    const int n = engine::Random::Range(1, 4);
    PlayAudio("Dead" + std::to_string(n));
    Vibrate();
    // The birds below the top stay in the list for another second and a half before they leave.
    Invoke("HandleCallBirdLeave", 1.5f);
}

// ---- finish

void GameMgr::ChangeKillZone() {
    if (BgImgPanel* bg = BgImgPanel::Instance.Get()) bg->ChangeState(BgImgPanel::EState::Pass);
    HideCourse();
    UICanvas::Instance()->HideSkillButton();
    // Turns the kill zone into solid ground: the collider blocks instead of triggering, the tag no
    // longer marks a killer, and the object moves to the floor's height.
    if (m_killZone) {
        if (auto* collider = m_killZone->GetComponent<engine::BoxCollider2D>()) collider->SetIsTrigger(false);
        m_killZone->SetTag("Untagged");
        m_killZone->transform().SetLocalPosition({0, -4.9f, 0});
    }
    // Cancels the doubled speed of a skill still in effect at the finish.
    m_mainCameraSpeed = 1.0f;
}

void GameMgr::SetCallBirdNone() {
    for (const auto& ref : calledBirds) {
        if (CalledBird* b = ref.Get()) b->OnEnterNone();
    }
}

// Sends away birds lying below the kill zone's height and clears destroyed entries, keeping the
// rest for OnCollect. Position 0 is exempt whatever its height; without a kill zone the limit is y
// 0.
void GameMgr::InvalidCallBird() {
    const float floorY = m_killZone ? m_killZone->transform().position().y : 0.0f;
    for (int i = static_cast<int>(calledBirds.size()) - 1; i >= 1; --i) {
        CalledBird* b = calledBirds[static_cast<size_t>(i)].Get();
        if (!b) {
            calledBirds.erase(calledBirds.begin() + i);
            continue;
        }
        if (b->transform().position().y < floorY) {
            b->OnLeave();
            calledBirds.erase(calledBirds.begin() + i);
        }
    }
}

// The first bird goes without delay. Three birds leave at 0, 0.7 and 1.4 seconds, and the call at
// 2.1 finds the list empty and opens the result panel.
void GameMgr::OnPassGameCollect() { InvokeRepeating("OnCollect", 0.0f, 0.7f); }

void GameMgr::OnCollect() {
    if (!calledBirds.empty()) {
        CalledBird* b = _lastCallBird();
        if (!b) {
            // Only destroyed entries are left; they earn nothing.
            calledBirds.clear();
            return;
        }
        // Has to be asked before OnOuto shrinks the list: a size of 1 marks this bird as the last.
        b->FlyToGold(calledBirds.size() == 1);
        // Goes together with the removal below: the bird moves from one part of FinishPayout's sum
        // to the other, so the payout stays the same during collection.
        _finishCoins += 1;
        OnOuto(*b, false);
        return;
    }
    // Stops the repetition first, so the panel is opened once.
    CancelInvoke("OnCollect");
    OnDelayShowPassGame();
}

void GameMgr::OnDelayShowPassGame() { UICanvas::Instance()->SwitchOverPanel(true); }

// ---- ways out

void GameMgr::HandleContinue() {
    if (_state == EState::Over) {
        RestartGame();
    } else if (_state == EState::Pass) {
        PassGame();
    }
}

void GameMgr::RestartGame() {
    if (CheckAds* ads = CheckAds::mInstance.Get()) {
        ads->StartAds(1, -1);
    } else {
        engine::World::Get().LoadScene(0);
    }
}

// Continue on the result panel may come before the HUD's payout has landed (the coins' flight, the
// second before the payout and its half second): the payout is banked here first, so the finish
// saves it whatever the player does after the panel appears, and exactly once.
void GameMgr::PassGame() {
    if (_finishKept) return;  // a second press in the frame of the first
    _KeepFinish();
    engine::World::Get().LoadScene(0);
}

void GameMgr::_KeepFinish() {
    if (_finishKept) return;
    _finishKept = true;
    // May already bank the finish, if its floating text is among those settled; BankFinishPayout
    // then ignores the call below.
    _SettlePendingGold();
    BankFinishPayout(FinishPayout());
    PlayerData::Instance().RaiseLevel();
    // Last, so that the record written holds the settled gold, the payout and the raised level.
    PlayerData::Instance().Save();
}

void GameMgr::BankFinish() {
    if (_state != EState::Pass || _finishKept) return;
    if (BestScore::Keep(PlayerData::Instance().curScores)) _finishBeatBest = true;
    PlayerData::Instance().SaveFinished(_finishPaid ? 0 : FinishPayout());
}

// Gold on its way when the run is left (a coin still flying to the counter, a floating text not yet
// landed) is the player's too: it is paid now.
void GameMgr::_SettlePendingGold() {
    // Gathered first and settled afterwards, because settling deactivates coins and destroys
    // texts, which would disturb the walk over active objects. Coins that have arrived are
    // inactive and so are not paid again.
    std::vector<engine::Ref<GoldFly>> coins;
    std::vector<engine::Ref<GoldEffectTextObj>> texts;
    engine::World::Get().VisitActive([&](engine::SceneObject& o) {
        if (auto* coin = o.GetComponent<GoldFly>()) coins.emplace_back(coin);
        if (auto* text = o.GetComponent<GoldEffectTextObj>()) texts.emplace_back(text);
        return true;
    });
    for (auto& coin : coins) {
        if (GoldFly* c = coin.Get()) c->Settle();
    }
    for (auto& text : texts) {
        if (GoldEffectTextObj* t = text.Get()) t->Settle();
    }
}

// A finished run is kept whichever way the player leaves it: quitting (the quit question, closing
// the window, the end of a script) saves it as continue would.
void GameMgr::_OnQuitting() {
    // After a continue this does nothing, since _finishKept is already set.
    if (_state == EState::Pass) _KeepFinish();
}

int GameMgr::FinishPayout() const {
    if (_state != EState::Pass) return 0;
    int coins = _finishCoins;
    // Three birds sent off and two still alive count as five; destroyed entries add nothing. The
    // doubling applies to the result for that total.
    for (const auto& ref : calledBirds) coins += ref ? 1 : 0;
    return HUDPanel::PassPayout(coins) * (isDouble ? 2 : 1);
}

void GameMgr::BankFinishPayout(int gold) {
    // The first amount stands; a later call is dropped even if it brings a different one.
    if (_finishPaid) return;
    _finishPaid = true;
    PlayerData::Instance().curGold += gold;
}

// ---- feedback

void GameMgr::PlayAudio(std::string_view name) {
    if (Mornel::GameSettings::app.enableSound()) AudioMgr::Instance()->PlayMusic(name);
}

void GameMgr::Vibrate() {
    if (Mornel::GameSettings::app.enableVibrate()) engine::Device::Vibrate();
}

}  // namespace Pelto
