#include "engine/ads/Ads.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdService.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "engine/render/RenderSystem.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr const char* kHookObject = "AdStandIns";
constexpr const char* kOverlayName = "ads";
// After every other overlay (the UI canvases): a full-screen ad covers the whole game.
constexpr int kOverlayOrder = 1 << 20;
constexpr size_t kEventsKept = 256;

// The frame hook: ticks with the frame (step 4), on an object that survives scene loads.
class AdsFrameHook final : public Component {
public:
    void Update() override { Ads::Pump(Time::unscaledDeltaTime()); }
};

struct State {
    AdsSettings settings;
    AdScheduler scheduler;
    AdOverlay overlay;
    Ref<SceneObject> hook;
    bool seeded = false;
    int shown = 0;
    std::vector<std::string> events;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

// ---- set-up

void Ads::Install(const AdsSettings& settings) {
    State& s = S();
    const bool reseed = !s.seeded || settings.seed != s.settings.seed;
    s.seeded = true;
    s.settings = settings;
    if (!(s.settings.fill >= 0)) s.settings.fill = 0;  // NaN too
    if (s.settings.fill > 1) s.settings.fill = 1;
    if (reseed) s.scheduler.random().Seed(settings.seed);
    if (!s.hook) {
        World& world = World::Get();
        SceneObject* o = world.CreateObject(kHookObject);
        o->AddComponent<AdsFrameHook>();
        world.DontDestroyOnLoad(*o);
        s.hook = Ref<SceneObject>(o);
    }
    Input::SetPointerCapture([](const PointerEvent& e) { return S().overlay.Capture(e); });
    // A scripted tap under a card or a banner is told, as a tap on a covered control is.
    Automation::Get().SetCoverTester([](Vec2 p) { return S().overlay.CoverAt(p); });
    RenderSystem::SetOverlay(kOverlayName, [] { S().overlay.Draw(); }, kOverlayOrder);
}

void Ads::Reset() {
    State& s = S();
    s.overlay.Reset();
    AdService::Reset();
    RewardBasedVideoAd::Instance().Reset();
    AdNetwork::Reset();
    s.settings = AdsSettings{};
    s.scheduler.Reset(s.settings.seed);
    s.seeded = false;
    s.shown = 0;
    s.events.clear();
}

const AdsSettings& Ads::settings() { return S().settings; }

// ---- the frame

void Ads::Pump(float seconds) {
    State& s = S();
    // Loads and queued events first, so a show's opening goes out before its card counts down.
    s.scheduler.Pump(seconds);
    s.overlay.Tick(seconds);
}

// ---- reporting

void Ads::NoteEvent(std::string_view event, std::string_view argument) {
    auto& events = S().events;
    if (events.size() >= kEventsKept) events.erase(events.begin());
    std::string entry(event);
    if (!argument.empty()) {
        entry += ':';
        entry += argument;
    }
    events.push_back(std::move(entry));
}

int Ads::shownCount() { return S().shown; }
const std::vector<std::string>& Ads::events() { return S().events; }

nlohmann::json Ads::Dump() { return {{"shown", S().shown}, {"events", S().events}}; }

// ---- the screen

AdOverlay& Ads::overlay() { return S().overlay; }
bool Ads::showing() { return S().overlay.isOpen(); }

// ---- inside the stand-ins

AdScheduler& Ads::scheduler() { return S().scheduler; }
void Ads::CountShow() { ++S().shown; }

bool Ads::DrawFill() {
    State& s = S();
    // Always one draw, so the stream moves the same way whatever the fill rate.
    const float draw = s.scheduler.random().Value();
    if (s.settings.fill >= 1) return true;
    return draw < s.settings.fill;
}

}  // namespace engine
