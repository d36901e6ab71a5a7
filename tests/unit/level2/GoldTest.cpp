/*
 * Tests the two effects that show gold being gained or lost. The floating text is started through
 * OnEffect, then holds the gold back for half a second before changing PlayerData and removing
 * itself. The collect effect moves towards a target object in fixed steps and hides once it has
 * arrived. Both depend on elapsed time, so the tests step whole frames and check on each side of
 * the expected moment.
 */
#include "LevelFixture.h"

#include "game/CollectEffect.h"
#include "game/GoldEffectTextObj.h"
#include "engine/ui/Text.h"
#include "scenes/LevelTemplates.h"

namespace {

class GoldTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Load();
        Frames(1);
    }

    // A floating gold text on the canvas, as the HUD spawns it.
    Pelto::GoldEffectTextObj* Text() {
        engine::SceneObject* object = engine::World::Get().Spawn(Pelto::GoldEffectTextTemplate(), canvasRoot);
        return object ? object->GetComponent<Pelto::GoldEffectTextObj>() : nullptr;
    }
    // The named child and its Text must exist, since neither lookup is checked here.
    static std::string Shown(const Pelto::GoldEffectTextObj& effect, const char* child) {
        return effect.sceneObject().Find(child)->GetComponent<engine::Text>()->text();
    }
    static int Gold() { return Pelto::PlayerData::Instance().curGold; }
};

TEST_F(GoldTest, TheFloatingTextShowsTheAmountAndTheMultiplierAndAppliesTheGoldOnceAfterHalfASecond) {
    struct Case {
        int num;
        bool add;
        int times;
        const char* amount;
        const char* multiplier;
        int change;
    };
    // The amount shown is num times the multiplier, with the sign taken from add: 3 with times 2
    // reads "+ 6" or "- 6" and moves the gold by the same 6. An amount of zero still shows a text.
    const Case cases[] = {
        {1, true, 1, "+ 1", "1", 1},
        {3, true, 2, "+ 6", "2", 6},
        {3, false, 2, "- 6", "2", -6},
        {0, true, 1, "+ 0", "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Pelto::GoldEffectTextObj* effect = Text();
        ASSERT_TRUE(effect);
        // The effect removes its own object, so the raw pointer must not be used after the wait;
        // the Ref turns false instead.
        engine::Ref<engine::SceneObject> object(&effect->sceneObject());
        // Gold carries over from one case to the next, so each change is measured from the value
        // at its own start.
        const int before = Gold();
        effect->OnEffect(c.num, c.add, c.times);
        EXPECT_EQ(Shown(*effect, Pelto::GoldEffectTextObj::kAmountChild), c.amount);
        EXPECT_EQ(effect->m_TimesText->text(), c.multiplier);
        Frames(29);  // the first frame only starts the clock: 0.5 s runs down over 30
        EXPECT_EQ(Gold(), before);
        Frames(2);
        EXPECT_EQ(Gold(), before + c.change);
        EXPECT_FALSE(object);  // removed at the end of that frame
        Frames(30);
        EXPECT_EQ(Gold(), before + c.change);
    }
}

TEST_F(GoldTest, ACollectEffectTravelsAtItsSpeedOntoItsTargetAndHidesThere) {
    // Both at the depth the effect keeps (−1), so every step is in the plane.
    engine::SceneObject* target = engine::World::Get().CreateObject("Target");
    // Eight units at 2 units a frame is exactly four steps, so arrival falls on a whole frame.
    target->transform().SetPosition({8, 0, -1});
    engine::SceneObject* object = engine::World::Get().CreateObject("Collect");
    object->transform().SetPosition({0, 0, -1});
    auto* collect = object->AddComponent<Pelto::CollectEffect>();
    collect->SetGoldObj(target);
    Frames(1);  // the start, then the first step
    EXPECT_NEAR(object->transform().position().x, 2, 1e-3);  // 120 units a second
    Frames(2);
    EXPECT_NEAR(object->transform().position().x, 6, 1e-3);
    EXPECT_FALSE(collect->isCollectFinish());
    Frames(1);
    EXPECT_NEAR(object->transform().position().x, 8, 1e-3);  // onto it, never past it
    // Arriving and finishing are separate: the fourth step lands on the target, and the frame
    // after it marks the effect finished and hides it.
    Frames(1);
    EXPECT_TRUE(collect->isCollectFinish());
    EXPECT_FALSE(object->activeSelf());
}

TEST_F(GoldTest, ACollectEffectWithoutATargetStaysPut) {
    engine::SceneObject* object = engine::World::Get().CreateObject("Collect");
    object->transform().SetPosition({1, 2, 3});
    auto* collect = object->AddComponent<Pelto::CollectEffect>();
    Frames(30);
    EXPECT_FALSE(collect->isCollectFinish());
    EXPECT_TRUE(object->activeSelf());
    // The depth of 3 stays as well, so without a target the effect does not even move itself to
    // its usual depth.
    EXPECT_EQ(object->transform().position(), (engine::Vec3{1, 2, 3}));
}

}  // namespace
