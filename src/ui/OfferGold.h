#pragma once
// Around the double-gold offer: it names the gold before and after, from the birds stacked at the
// finish (each pays as the HUD's finish payout counts it): "2 gold now, or 4 with a video".
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Pelto {

class OfferGold : public engine::Component {
public:
    engine::Ref<engine::Text> m_summary;
    engine::Ref<engine::Text> m_doubleLabel;
    engine::Ref<engine::Text> m_cancelLabel;

    // The gold the stack pays without doubling.
    int plain() const { return _plain; }

    void OnEnable() override;

private:
    int _plain = 0;
};

}  // namespace Pelto
