#pragma once
// One row of the shop: the skin icon, the lock and the badge of its pay type. A click on the row, on
// its lock or on its icon chooses the skin: free and owned skins at once, gold skins when the saved
// gold covers the cost (otherwise the toast "Not Enough Gold !"), video skins through the reward
// dispatcher.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "ui/EPayType.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pelto {

class ShopPanelItem : public engine::Component {
public:
    static constexpr const char* kNotEnoughGold = "Not Enough Gold !";

    // ---- set up in the row template
    engine::Ref<engine::Image> m_iconImage;
    engine::Ref<engine::SceneObject> m_lockRoot;
    engine::Ref<engine::SceneObject> m_typeVideo;
    engine::Ref<engine::SceneObject> m_typeGold;
    engine::Ref<engine::SceneObject> m_typeHave;
    engine::Ref<engine::Text> m_goldText;

    void Init(int id, engine::SpritePtr icon, EPayType payType, float price);
    void UpdateInfo(EPayType payType, float price);
    void SetIcon(engine::SpritePtr sp);
    void SetLockState(bool locked);
    int GetId() const { return _id; }
    void SetGold(int gold);
    // Chooses this row's skin, by its pay type.
    void OnClick_Buy();

    // ---- queries
    EPayType payType() const { return _payType; }
    float price() const { return _price; }
    // The badge shown: "have", "gold", "video", or "none".
    const char* badge() const;

    // Binds the row's own button and those of its children "lock" and "ImageIcon" to OnClick_Buy.
    void Awake() override;

private:
    void _HideTypes();
    void _SetPayType();

    float _price = 0;
    EPayType _payType = EPayType::Video;
    int _id = 0;
};

}  // namespace Pelto
