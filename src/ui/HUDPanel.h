#pragma once
// The in-game HUD: the call, uncall and cast buttons turn presses into game manager requests; the
// level progress; the skill charge that dropped birds fill, shown by the cast button's image fill.
// Keys press the same buttons, as a finger would: Space calls, Down uncalls, S casts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Slider;
}  // namespace engine

namespace Pelto {

class HUDPanel : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Slider> m_gameSlider;
    engine::Ref<engine::SceneObject> m_callButton;
    engine::Ref<engine::SceneObject> m_uncallButton;
    engine::Ref<engine::SceneObject> m_castButton;

    // The level progress, 0 at the start point, 1 at the finish.
    void SetProgress(float x);
    float progress() const { return _progress; }

    void OnClick_Call();
    void OnClick_Uncall();
    void OnClick_Cast();

    // One tenth more charge (kept within 0 and 1); the cast button is usable from a full charge.
    void AddSkillPoint();
    // Empty and unusable.
    void ResetSkillPoint();
    float skillFill() const { return _skillFill; }
    bool skillUsable() const { return _skillUsable; }

    void Start() override;
    void Update() override;

private:
    void _ShowSkill();

    engine::Ref<engine::Image> _buttonCastImg;
    engine::Ref<engine::Button> _buttonCastBtn;
    float _progress = 0;
    float _skillFill = 0;
    bool _skillUsable = false;
};

}  // namespace Pelto
