#pragma once
// The result panel: the bird used, the level and the score of the run; continue restarts the level
// after a death or goes on to the next level after a finish.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Pelto {

class OverPanel : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::Text> m_scoreText;
    engine::Ref<engine::Button> m_continueButton;
    engine::Ref<engine::Image> m_birdImage;

    void SetIcon(engine::SpritePtr sp);
    void SetLevel(int level);
    void SetScore(int score);
    // The game manager's continue: restart after a death, next level after a finish.
    void OnClick_Continue();

    // Each showing: the icon of the skin in use, the level and the score from the progress record.
    void OnEnable() override;
    // Binds continue.
    void Start() override;
};

}  // namespace Pelto
