#pragma once
// The in-game HUD: the call, uncall and cast buttons turn presses into game manager requests; the
// run's score and gold, the current and next level and the level progress; the skill charge that
// dropped birds fill, shown by the cast button's image fill; and the finish coin count with its
// payout through floating gold texts. Keys press the same buttons, as a finger would: Space calls,
// Down uncalls, S casts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace Pelto {

class HUDPanel : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Text> m_goldText;
    engine::Ref<engine::Text> m_prevLevelText;
    engine::Ref<engine::Text> m_nextLevelText;
    engine::Ref<engine::Text> m_scoreText;
    // The finish coin counter, hidden until the first finish coin; every coin flies to it.
    engine::Ref<engine::Text> m_AddGoldText;
    // The doubling mark beside the counter.
    engine::Ref<engine::Text> m_Xtxt;
    engine::Ref<engine::Slider> m_gameSlider;
    engine::Ref<engine::SceneObject> m_callButton;
    engine::Ref<engine::SceneObject> m_uncallButton;
    engine::Ref<engine::SceneObject> m_castButton;  // its image fill is the skill charge
    engine::Template m_addGoldEffectTemplate;        // the floating gold text
    engine::Ref<engine::SceneObject> m_addGoldEffectParent;

    HUDPanel();

    // ---- display
    void SetScore(int score);
    // The current level and the next one.
    void SetLevel(int curLevel);
    void SetGold(int gold);
    // The level progress, 0 at the start point, 1 at the finish.
    void SetProgress(float x);
    void SwitchCastButton(bool show);

    // ---- buttons
    void OnClick_Call();
    void OnClick_Uncall();
    // Empties the charge, then asks for the burst.
    void OnClick_Cast();

    // ---- skill charge
    // One tenth more charge (kept within 0 and 1); the cast button is usable from a full charge.
    void AddSkillPoint();
    // Empty and unusable.
    void ResetSkillPoint();

    // ---- gold
    // A floating gold text for num × mTimes, which adds it to the run's gold half a second later.
    void AddGold(int num, int mTimes);
    // Counts a finish coin; the coin of the last collected bird (isPass) schedules the payout 1 s later.
    void PassGameAddGold(int num, bool isPass);

    // ---- queries
    float progress() const { return _progress; }
    float skillFill() const { return _skillFill; }
    bool skillUsable() const { return _skillUsable; }
    int goldNum() const { return _goldNum; }
    // The finish payout for `coins` counted coins: two fifths, rounded up.
    static int PassPayout(int coins);

    // ---- engine hooks
    void Start() override;
    // The score and the gold follow the progress record; keys press the play buttons.
    void Update() override;

private:
    // The target of "_OnPass": hides the counter and pays the finish gold out.
    void _OnPass();
    void _ShowSkill();
    void _SpawnGoldText(int num, int mTimes, bool finishPayout);

    engine::Ref<engine::Image> _buttonCastImg;
    engine::Ref<engine::Button> _buttonCastBtn;
    int _goldNum = 0;
    float _progress = 0;
    float _skillFill = 0;
    bool _skillUsable = false;
    // what the texts show, so that they are formatted only on a change
    int _shownScore = -1;
    int _shownGold = -1;
};

}  // namespace Pelto
