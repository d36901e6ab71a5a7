#include "LevelFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GoldEffectTextObj.h"
#include "game/GoldFly.h"
#include "scenes/LevelTemplates.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// One world unit is 108 canvas units (the view is 10 units and 1080 canvas units tall).
constexpr float kCanvasPerWorld = 108.0f;

class GoldFlyTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Load();
        Frames(1);
        hud->SetActive(true);  // as in play; the title hid it
        counter = &engine::CreateText(*hud, "AddGoldText", "0");
        engine::RectOf(*counter).SetAnchoredPosition({0, 0});
        auto* panel = hud->GetComponent<Pelto::HUDPanel>();
        panel->m_AddGoldText = counter;
        panel->m_addGoldEffectTemplate = Pelto::GoldEffectTextTemplate();
        panel->m_addGoldEffectParent = hud;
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
};

TEST_F(GoldFlyTest, ACoinFiveUnitsOutArrivesAtItsTwentyFifthStep) {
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
    const int before = Gold();
    Coin(5, false, false);
    Frames(120);
    EXPECT_EQ(Gold(), before);
    EXPECT_EQ(FloatingTexts(), 0);
}

// Gold still on its way when a finished run is left belongs to the player: continue banks it, once.
TEST_F(GoldFlyTest, GoldStillOnItsWayWhenAFinishedRunIsLeftIsBankedOnce) {
    const int total = Pelto::PlayerData::Instance().totalGold;
    Coin(5);   // arrives at its 25th step; its floating text lands half a second later
    Coin(20);  // still flying at the 30th
    Frames(30);
    ASSERT_EQ(FloatingTexts(), 1);
    ASSERT_EQ(Gold(), 0);
    Mgr().EnterState(Pelto::GameMgr::EState::Pass);
    Mgr().HandleContinue();
    EXPECT_EQ(Pelto::PlayerData::Instance().totalGold, total + 2);
    EXPECT_EQ(prefs.OnDisk()->GetInt("$totalGold"), total + 2);
    Frames(60);  // the scene loads again: nothing more is paid
    EXPECT_EQ(Pelto::PlayerData::Instance().totalGold, total + 2);
    EXPECT_EQ(prefs.OnDisk()->GetInt("$totalGold"), total + 2);
}

TEST_F(GoldFlyTest, WithoutACounterTheCoinWaitsWhereItIs) {
    hud->GetComponent<Pelto::HUDPanel>()->m_AddGoldText.Reset();
    Pelto::GoldFly* coin = Coin(5);
    Frames(2);
    const engine::Vec3 at = coin->transform().position();
    Frames(60);
    EXPECT_TRUE(coin->sceneObject().activeSelf());
    EXPECT_EQ(coin->transform().position(), at);
}

}  // namespace

namespace {

struct FinishCase {
    int coins;
    bool doubled;
    int paid;
};
void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.coins << " coins" << (c.doubled ? ", doubled" : "") << ", " << c.paid << " paid";
}

// The finish: every cashed-in bird sends a coin that only counts; one second after the last coin
// arrives the HUD pays two fifths of the count, rounded up, doubled when the offer was taken, and the
// run's gold rises by that half a second later.
class FinishCoinTest : public GoldFlyTest, public ::testing::WithParamInterface<FinishCase> {
protected:
    void SetUp() override {
        GoldFlyTest::SetUp();
        counter->sceneObject().SetActive(false);  // hidden until the first finish coin
    }
};

TEST_P(FinishCoinTest, TheCounterCountsEveryCoinAndOneSecondAfterTheLastPaysTwoFifthsRoundedUp) {
    const FinishCase c = GetParam();
    Mgr().isDouble = c.doubled;
    const int before = Gold();
    // one coin per cashed-in bird, 0.7 s apart, the last one marked
    for (int i = 0; i < c.coins; ++i) {
        Coin(5, false, i == c.coins - 1);
        Frames(25);  // it arrives at its 25th step
        EXPECT_TRUE(counter->sceneObject().activeSelf());
        EXPECT_EQ(counter->text(), std::to_string(i + 1));
        if (i < c.coins - 1) Frames(17);
    }
    Frames(59);
    EXPECT_TRUE(counter->sceneObject().activeSelf());
    EXPECT_EQ(FloatingTexts(), 0);
    Frames(2);  // one second after the last coin: the counter goes, the payout shows
    EXPECT_FALSE(counter->sceneObject().activeSelf());
    ASSERT_EQ(FloatingTexts(), 1);
    EXPECT_EQ(Gold(), before);
    Frames(40);
    EXPECT_EQ(Gold(), before + c.paid);
    EXPECT_EQ(FloatingTexts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Payouts, FinishCoinTest,
                         ::testing::Values(FinishCase{1, false, 1}, FinishCase{3, false, 2}, FinishCase{4, false, 2},
                                           FinishCase{5, false, 2}, FinishCase{6, false, 3}, FinishCase{4, true, 4},
                                           FinishCase{5, true, 4}),
                         [](const ::testing::TestParamInfo<FinishCase>& info) {
                             return std::to_string(info.param.coins) + "coins" + (info.param.doubled ? "Doubled" : "");
                         });

}  // namespace
