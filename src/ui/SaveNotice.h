#pragma once
// Tells the player, once each, what the preference store has to say: a damaged store restored, a
// save that failed. Shown as the toast. Main thread only.
#include "engine/core/Component.h"

namespace Pelto {

class SaveNotice : public engine::Component {
public:
    void Update() override;
};

}  // namespace Pelto
