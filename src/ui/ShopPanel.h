#pragma once
// The skin shop: one row per entry of the shop table, built from a template on the first opening;
// later openings mark the rows the player has unlocked since as owned. Back closes the shop.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "ui/EPayType.h"

#include <optional>
#include <string_view>

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace Pelto {

class ShopPanel : public engine::Component {
public:
    // ---- set up in the scene
    engine::Template m_shopItemTemplate;
    engine::Ref<engine::Button> m_backButton;
    engine::Ref<engine::SceneObject> m_contentRoot;

    // Builds one row per skin the table offers, in table order (the table has named the rows it
    // does not offer). False only when a row cannot be made.
    bool InitItems();
    void OnClick_Back();
    bool isStarted() const { return _isStarted; }

    // ---- reading the table's cells
    // "Free", "Gold", "Video", or a decimal 0 to 2; any other text is an owned row, Free.
    static EPayType PayTypeOf(std::string_view type);
    // As the shop table reads them (ShopItemCsv::ReadId, ReadPrice).
    static std::optional<int> ReadId(std::string_view id);
    static std::optional<float> ReadPrice(std::string_view price);

    // ---- engine hooks
    void OnEnable() override;
    void Start() override;

private:
    bool _isStarted = false;
};

}  // namespace Pelto
