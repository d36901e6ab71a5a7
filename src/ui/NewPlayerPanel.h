#pragma once
// The first-run guide: two picture sequences played frame by frame in one image. The next control
// switches to the second sequence; the click-to-play control closes the guide. Closing it, or the
// end of the second sequence, clears the first-run flag for good.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace Pelto {

class NewPlayerPanel : public engine::Component {
public:
    // ---- set up in the scene
    std::vector<engine::SpritePtr> mImgList1;
    std::vector<engine::SpritePtr> mImgList2;
    engine::Ref<engine::SceneObject> NextBtn;
    engine::Ref<engine::SceneObject> clickPlay;
    engine::Ref<engine::Image> bg;
    float times = 0.2f;  // seconds between two pictures

    // ---- state
    int curIndex = 0;  // the next picture of the current sequence
    int curList = 1;   // 1 or 2

    NewPlayerPanel();

    // Plays the second sequence from its first picture, one picture every `times` seconds.
    void NextList();
    // Clears the first-run flag, saves, hides the guide.
    void ClickClose();
    // One picture tick ("ChangeImg").
    void ChangeImg();

    // ---- engine hooks
    void OnEnable() override;
    void OnDisable() override;

private:
    void _Show(const engine::SpritePtr& picture);
};

}  // namespace Pelto
