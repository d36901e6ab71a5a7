#pragma once
// Around the shop: each row names its skin, marks the skin in use and greys a gold price the balance
// cannot pay; the shop shows the balance; the title answers a purchase or a new choice with a short
// line ("Robin is yours!").
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pelto {

// The skin's name from the shop table, or "" for an ID it does not hold.
std::string SkinName(int id);

// On a shop row.
class ShopRowLooks : public engine::Component {
public:
    // ---- set up in the row template
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::SceneObject> m_inUse;   // shown on the row of the skin in use
    engine::Ref<engine::Text> m_priceText;      // red while the balance is short of the price

    // Whether this row's skin is the one in use, and whether the balance pays its price, now.
    bool inUse() const;
    bool affordable() const;

    void Update() override;

private:
    int _id = 0;
    bool _inUse = false;
    bool _affordable = true;
    bool _shown = false;
};

// On the shop panel: the balance.
class ShopBalance : public engine::Component {
public:
    engine::Ref<engine::Text> m_goldText;

    void OnEnable() override { _shown = -1; }
    void Update() override;

private:
    int _shown = -1;
};

// On the title: a short answer when the skin in use changes or a skin is bought.
class ShopAnswer : public engine::Component {
public:
    engine::Ref<engine::Text> m_text;
    float m_seconds = 2.5f;

    const std::string& said() const { return _said; }

    void Start() override;
    void Update() override;

private:
    int _skin = 0;
    size_t _unlocked = 0;
    float _left = 0;
    std::string _said;
};

}  // namespace Pelto
