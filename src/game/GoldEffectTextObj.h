#pragma once
// The floating gold text the HUD spawns to pay gold out: it shows the amount and the multiplier for
// half a second, then adds (or takes) the gold in the run's record once and removes itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace Pelto {

class GoldEffectTextObj : public engine::Component {
public:
    static constexpr const char* kAmountChild = "Text";

    // ---- set up in the template
    engine::Ref<engine::Text> m_TimesText;  // the multiplier

    // Set by the HUD for the finish payout: on landing the text banks it through the game manager,
    // which pays a finish once however the run is left.
    bool finishPayout = false;

    // Shows "+ " (or "- ") and num × mTimes on the child "Text" and mTimes on m_TimesText.
    void OnEffect(int num, bool mIsAdd, int mTimes);

    // Applies the gold now rather than when the text lands (a way out of the run before then); once.
    void Settle();

    // ---- queries
    bool applied() const { return _destroySelf; }

    void Update() override;

private:
    void _Apply();

    float _keepTimes = 0.5f;
    int _num = 0;
    bool _IsAdd = false;
    int _times = 0;
    bool _destroySelf = false;
};

}  // namespace Pelto
