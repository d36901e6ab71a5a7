// The loading screen, the debug panel, the on-screen log and the objects kept through scene loads.
#include "PanelsFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "scenes/LoadingScene.h"
#include "ui/DebugPanel.h"
#include "ui/DontDestroyObj.h"
#include "ui/Loading.h"
#include "ui/LoadingBarLook.h"
#include "ui/LogTool.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

using test::PanelsTest;

// Plays the loading scene on the engine's own clock, so each test can name the moment at which the
// bar or the active scene must have changed.
class LoadingTest : public PanelsTest {
protected:
    // The loading scene at 0, and a game scene at 1 that takes `seconds` to load.
    void Start(float seconds) {
        engine::World& world = engine::World::Get();
        world.RegisterScene(0, "Loading", [](engine::Scene& scene) { Pelto::SetupLoadingScene(scene, false); });
        world.RegisterScene(
            1, "Game", [](engine::Scene& scene) { scene.CreateObject("game"); }, seconds);
        // Scene 1 must be registered by now, since the loading scene starts to load it. The slider
        // can be looked up only after scene 0 has been built.
        world.LoadSceneNow(0);
        bar = Get<engine::Slider>("LoadingCanvas/loadingSlider");
        ASSERT_NE(bar.Get(), nullptr);
    }
    // Runs frames up to `seconds` of real time since start.
    static void Until(double seconds) {
        while (engine::Time::realtimeSinceStartup() + 1e-9 < seconds) Frame();
    }
    static int Scene() { return engine::World::Get().activeScene()->buildIndex(); }

    // A Ref and not a raw pointer, because the slider is destroyed with the loading scene when the
    // game scene takes over.
    engine::Ref<engine::Slider> bar;
};

TEST_F(LoadingTest, AQuickLoadShowsTheStartingBarForOneWaitThenTheGame) {
    Start(0.25f);
    Until(1.45);
    EXPECT_EQ(Scene(), 0);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    Until(1.6);
    EXPECT_EQ(Scene(), 1);
}

TEST_F(LoadingTest, TheBarIsSeenFullBeforeAQuickLoadSwitchesAndNeverAheadOfASlowOne) {
    Start(0.25f);
    // The look has its own drawn amount, apart from the slider's value: by 1.4 s it is full while
    // the slider is still at 0.
    auto* look = Get<Pelto::LoadingBarLook>("LoadingCanvas/loadingSlider");
    ASSERT_NE(look, nullptr);
    Until(0.6);
    EXPECT_GT(look->shown(), 0.0f);
    EXPECT_LT(look->shown(), 1.0f);
    Until(1.4);
    EXPECT_EQ(Scene(), 0);
    EXPECT_FLOAT_EQ(look->shown(), 1.0f);  // drawn full in the frames before the switch

    // Until compares with the time since start, so the clock goes back to zero together with the
    // world. Otherwise the second run would begin at about 1.4 s and Until(2.0) would play only
    // the last 0.6 s.
    engine::World::Get().Reset();
    engine::Time::Reset();
    Start(4.0f);
    // The first look went away with the old world, so the pointer is fetched again.
    look = Get<Pelto::LoadingBarLook>("LoadingCanvas/loadingSlider");
    Until(2.0);
    // Two of four seconds are loaded: 0.9 * 2 / 4 = 0.45. With the tolerance of 0.02 the drawn bar
    // may reach 0.47 at most.
    EXPECT_LE(look->shown(), 0.9f * 2.0f / 4.0f + 0.02f);
    // The load ends at 4.0 s but the next look at it comes at about 4.5 s, which leaves this
    // moment with a full bar and the old scene.
    Until(4.45);
    EXPECT_EQ(Scene(), 0);
    EXPECT_FLOAT_EQ(look->shown(), 1.0f);
}

// The looks come at about 1.5, 3.0 and 4.5 s. The slider goes 0, then 0.9 * 1.5 / 4 = 0.3375, then
// 0.675, and holds still in between. The load that ends at 4.0 s is noticed only at the third
// look.
TEST_F(LoadingTest, ASlowLoadIsLookedAtAfterEveryWaitAndTheBarMovesInSteps) {
    Start(4.0f);
    Until(1.4);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    Until(1.6);
    const float second = bar->value();
    EXPECT_NEAR(second, 0.9f * 1.5f / 4.0f, 0.02f);
    Until(2.9);
    EXPECT_FLOAT_EQ(bar->value(), second);
    Until(3.1);
    EXPECT_NEAR(bar->value(), 0.9f * 3.0f / 4.0f, 0.02f);
    Until(4.4);
    EXPECT_EQ(Scene(), 0);
    // Still the 0.675 of the look at 3.0 s, although the load is already complete.
    EXPECT_LT(bar->value(), 0.9f);
    Until(4.6);
    EXPECT_EQ(Scene(), 1);
}

TEST_F(LoadingTest, TheLoadingSceneListsEveryPanelAsHidden) {
    Start(4.0f);
    Frame();
    const nlohmann::json panels = Dump()["panels"];
    ASSERT_EQ(panels.size(), 9u);
    for (const auto& [name, shown] : panels.items()) EXPECT_EQ(shown, false) << name;
}

// The text must be a whole number in full: "7.5" is refused and not cut to 7, and a number too
// large for an int gives no level instead of a wrapped one.
TEST(DebugLevel, OnlyWholeNumbersFromOneAreLevels) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"7", 7},           {"+7", 7},          {"120", 120},         {"0", std::nullopt},
        {"-3", std::nullopt}, {"", std::nullopt}, {"7.5", std::nullopt}, {"abc", std::nullopt},
        {"99999999999", std::nullopt}};
    for (const auto& [text, level] : cases) EXPECT_EQ(Pelto::DebugPanel::ReadLevel(text), level) << '"' << text << '"';
}

class DebugTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // Saved before the scene is loaded, so the panels start from it. It also makes the newer
        // flag differ from the 1 that ClearData must leave on disk.
        Record().SetIsNewer(false);
        Record().Save();
        Pelto::PanelOptions options;
        options.debug = true;
        Load(options);
    }
};

TEST(DebugPanelShown, OnlyWithTheDebugFlag) {
    // Without --debug the canvas has no debug panel (checked on a scene built by the game's set-up).
    test::PrefsSandbox prefs;
    test::ShippedAssets assets;
    // This test has no fixture, so it clears the shared world itself, before its scene is
    // registered and again at the end.
    engine::World::Get().Reset();
    engine::World::Get().RegisterScene(0, "P", [](engine::Scene& scene) {
        scene.CreateObject("GameMgr")->AddComponent<Pelto::GameMgr>();
        Pelto::SetupPanels(scene, Pelto::PanelOptions{});
    });
    engine::World::Get().LoadSceneNow(0);
    EXPECT_EQ(engine::World::Get().Find("UICanvas/debugPanel"), nullptr);
    engine::World::Get().Reset();
}

TEST_F(DebugTest, SaveStartPlaysTheTypedLevelThroughTheLoadingScene) {
    // The Ref turns false when the canvas is destroyed, which is how the test knows that the scene
    // was really loaded again.
    const engine::Ref<Pelto::UICanvas> before(ui);
    ASSERT_TRUE(engine::EventSystem::Get().Type("levelInput", "7"));
    Tap("SaveStart");
    // The default of -1 tells a missing key from a saved level.
    EXPECT_EQ(prefs.OnDisk()->GetInt("$curLevel", -1), 7);
    // Scene 0 was loaded again (here the panels' scene itself): its start-up reads level 7.
    EXPECT_EQ(Record().curLevel, 7);
    EXPECT_FALSE(before);
}

TEST_F(DebugTest, SaveStartWithNoLevelChangesNothing) {
    Record().curLevel = 2;
    Record().Save();
    // Kept only to be compared: the same address at the end means that the canvas was not rebuilt.
    const Pelto::UICanvas* before = Pelto::UICanvas::Instance();
    engine::ScopedLogCapture log;
    Get<engine::InputField>("UICanvas/debugPanel/levelInput")->SetText("0");
    Tap("SaveStart");
    Frame();
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
    EXPECT_EQ(prefs.OnDisk()->GetInt("$curLevel", -1), 2);
    EXPECT_EQ(Pelto::UICanvas::Instance(), before);
}

// The wipe reaches only the saved data: the disk reads 0 gold and a newer player, while the
// running record keeps its 30.
TEST_F(DebugTest, ClearDataWipesTheSavedProgressButNotTheOneInMemory) {
    Record().totalGold = 30;
    Record().Save();
    Tap("ClearData");
    EXPECT_EQ(prefs.OnDisk()->GetInt("$totalGold", -1), 0);
    EXPECT_EQ(prefs.OnDisk()->GetInt("$isNewer", -1), 1);
    EXPECT_EQ(Record().totalGold, 30);
}

TEST_F(PanelsTest, TheOnScreenLogTakesOneLinePerMessageAndItsAreaGrowsBy50) {
    Load();
    engine::SceneObject* log = engine::World::Get().Spawn(Pelto::DebugLogTemplate());
    ASSERT_NE(log, nullptr);
    auto& area = static_cast<engine::RectTransform&>(log->Find("logArea")->transform());
    // The area's height comes from the template, so growth is measured from it: three messages at
    // 50 each add 150.
    const float start = area.sizeDelta().y;
    engine::Log::SetEchoToStderr(false);
    engine::Log::Info("one");
    engine::Log::Warning("two");
    engine::Log::Error("three");
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(log->Find("logArea/logText")->GetComponent<engine::Text>()->text(), "one\ntwo\nthree\n");
    EXPECT_FLOAT_EQ(area.sizeDelta().y, start + 150);
    EXPECT_EQ(Pelto::LogTool::mtool.Get(), log->Find("logArea/logText")->GetComponent<Pelto::LogTool>());
    // The removal takes effect with the next frame, so the log must not be written to again before
    // Frame has run.
    engine::World::Get().Destroy(log);
    Frame();
    engine::Log::Info("after");  // no listener left behind to reach a removed log
    // The listener is global to the log and would otherwise stay set for the tests that follow.
    engine::Log::SetListener(nullptr);
}

// A long log keeps its newest lines on the screen: the oldest go once more than fit below its top.
TEST_F(PanelsTest, TheOnScreenLogKeepsItsNewestLinesInView) {
    Load();
    engine::SceneObject* log = engine::World::Get().Spawn(Pelto::DebugLogTemplate());
    ASSERT_NE(log, nullptr);
    Frame();
    auto* tool = log->Find("logArea/logText")->GetComponent<Pelto::LogTool>();
    auto& area = static_cast<engine::RectTransform&>(log->Find("logArea")->transform());
    const float start = area.sizeDelta().y;
    engine::Log::SetEchoToStderr(false);
    for (int i = 1; i <= 60; ++i) engine::Log::Info("line {} 激励式广告已加载", i);
    engine::Log::SetEchoToStderr(true);
    const auto* text = log->Find("logArea/logText")->GetComponent<engine::Text>();
    const std::string& shown = text->text();
    // Each kept line ends in one line break, so the breaks in the text must agree with the tool's
    // own count.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), tool->m_shownLines);
    EXPECT_EQ(shown.rfind("line 60 激励式广告已加载\n"), shown.size() - std::string("line 60 激励式广告已加载\n").size());
    EXPECT_EQ(shown.find("line 36 "), std::string::npos);
    EXPECT_EQ(shown.find("line 37 "), 0u);
    EXPECT_FLOAT_EQ(area.sizeDelta().y, start + 60 * 50) << "the area still grows by 50 a message";
    // the lines kept, drawn at the log's size, end above the bottom of the canvas
    const float top = -area.anchoredPosition().y;
    const float height = engine::Renderer::Get().MeasureText(shown, text->fontSize()).y;
    // A measured height of zero would let the next check pass without showing anything.
    EXPECT_GT(height, 0);
    EXPECT_LE(top + height, engine::Renderer::kCanvasHeight);
    engine::Renderer::Get().Shutdown();  // closes the fonts the measure opened
    engine::World::Get().Destroy(log);
    Frame();
    engine::Log::SetListener(nullptr);
}

TEST_F(PanelsTest, KeptObjectsAreMadeOncePerApplicationRun) {
    // The flag is static and outlives scenes, so it is cleared here and at the end to keep the
    // result independent of the order of tests.
    Pelto::DontDestroyObj::IsHaveUsed = false;
    engine::World& world = engine::World::Get();
    world.RegisterScene(0, "Keep", [](engine::Scene& scene) {
        auto* keep = scene.CreateObject("keeper")->AddComponent<Pelto::DontDestroyObj>();
        keep->CloneTempList.push_back({"Kept", [](engine::SceneObject&) {}});
    });
    world.LoadSceneNow(0);
    Frame();
    world.LoadSceneNow(0);
    Frame();
    int kept = 0;
    // The second load builds another keeper, but the flag set by the first one stops it from
    // cloning, so one object carries the name.
    for (const auto& root : world.persistentScene().roots()) kept += root->name() == "Kept" ? 1 : 0;
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(Pelto::DontDestroyObj::IsHaveUsed);
    Pelto::DontDestroyObj::IsHaveUsed = false;
}

}  // namespace
