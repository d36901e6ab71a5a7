#include "LevelFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GoldEffectTextObj.h"
#include "game/GoldFly.h"
#include "scenes/LevelTemplates.h"

#include <vector>

namespace {

// One world unit is 108 canvas units (the view is 10 units and 1080 canvas units tall).
constexpr float kCanvasPerWorld = 108.0f;

// Gives the HUD its coin counter and its floating-text template; false while the HUD has neither.
template <typename Hud>
bool WireHud(Hud& hud, engine::Text& counter, engine::SceneObject& parent) {
    if constexpr (requires {
                      hud.m_AddGoldText;
                      hud.m_addGoldEffectTemplate;
                      hud.m_addGoldEffectParent;
                      hud.AddGold(1, 1);
                  }) {
        hud.m_AddGoldText = &counter;
        hud.m_addGoldEffectTemplate = Pelto::GoldEffectTextTemplate();
        hud.m_addGoldEffectParent = &parent;
        return true;
    }
    return false;
}

template <typename Hud>
void ClearCounter(Hud& hud) {
    if constexpr (requires { hud.m_AddGoldText.Reset(); }) hud.m_AddGoldText.Reset();
}

class GoldFlyTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Load();
        Frames(1);
        counter = &engine::CreateText(*hud, "AddGoldText", "0");
        engine::RectOf(*counter).SetAnchoredPosition({0, 0});
        wired = WireHud(*hud->GetComponent<Pelto::HUDPanel>(), *counter, *hud);
    }

    // A coin on the canvas, `worldUnits` to the right of the counter.
    Pelto::GoldFly* Coin(float worldUnits, bool needAddGold = true, bool isPass = false) {
        engine::SceneObject* object = engine::World::Get().Spawn(Pelto::GoldFlyTemplate());
        object->SetParent(canvasRoot, true);
        object->transform().SetLocalScale({1, 1, 1});
        const engine::Vec2 at = engine::RectOf(*counter).anchoredPosition();
        dynamic_cast<engine::RectTransform&>(object->transform())
            .SetAnchoredPosition({at.x + worldUnits * kCanvasPerWorld, at.y});
        auto* coin = object->GetComponent<Pelto::GoldFly>();
        coin->needAddGold = needAddGold;
        coin->isPass = isPass;
        return coin;
    }
    int FloatingTexts() const {
        std::vector<Pelto::GoldEffectTextObj*> texts;
        hud->GetComponentsInChildren(texts, true);
        return static_cast<int>(texts.size());
    }
    static int Gold() { return Pelto::PlayerData::Instance().curGold; }

    engine::Text* counter = nullptr;
    bool wired = false;
};

#define SKIP_UNLESS_THE_HUD_TAKES_GOLD() \
    if (!wired) GTEST_SKIP() << "the HUD has no coin counter yet"

TEST_F(GoldFlyTest, ACoinFiveUnitsOutArrivesAtItsTwentyFifthStep) {
    SKIP_UNLESS_THE_HUD_TAKES_GOLD();
    Pelto::GoldFly* coin = Coin(5);
    Frames(24);
    EXPECT_TRUE(coin->isFlying());
    EXPECT_TRUE(coin->sceneObject().activeSelf());
    Frames(1);
    EXPECT_FALSE(coin->isFlying());
    EXPECT_FALSE(coin->sceneObject().activeSelf());  // kept, not removed
    EXPECT_EQ(coin->transform().localPosition().z, 0);
}

TEST_F(GoldFlyTest, AnInLevelCoinAddsOneGoldOnceHalfASecondAfterItArrives) {
    SKIP_UNLESS_THE_HUD_TAKES_GOLD();
    const int before = Gold();
    Coin(5);
    Frames(25);
    EXPECT_EQ(FloatingTexts(), 1);
    EXPECT_EQ(Gold(), before);
    Frames(40);
    EXPECT_EQ(Gold(), before + 1);
    Frames(120);
    EXPECT_EQ(Gold(), before + 1);
    EXPECT_EQ(FloatingTexts(), 0);
}

TEST_F(GoldFlyTest, AFinishCoinAddsNoGoldByItself) {
    SKIP_UNLESS_THE_HUD_TAKES_GOLD();
    const int before = Gold();
    Coin(5, false, false);
    Frames(120);
    EXPECT_EQ(Gold(), before);
    EXPECT_EQ(FloatingTexts(), 0);
}

TEST_F(GoldFlyTest, WithoutACounterTheCoinWaitsWhereItIs) {
    ClearCounter(*hud->GetComponent<Pelto::HUDPanel>());
    Pelto::GoldFly* coin = Coin(5);
    Frames(2);
    const engine::Vec3 at = coin->transform().position();
    Frames(60);
    EXPECT_TRUE(coin->sceneObject().activeSelf());
    EXPECT_EQ(coin->transform().position(), at);
}

}  // namespace
