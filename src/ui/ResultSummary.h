#pragma once
// Around the result panel: a headline that says which end the run had (the level finished, a storm
// cloud, a fall), the gold of the run (banked after a finish, lost after a death), the best score
// of any run with a mark when this one beat it, and the continue label that says what comes next.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace Pelto {

class ResultSummary : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Text> m_headline;
    engine::Ref<engine::Image> m_ribbon;  // behind the headline: green for a finish, red for a death
    engine::Ref<engine::Text> m_goldText;
    engine::Ref<engine::Text> m_bestText;
    engine::Ref<engine::SceneObject> m_newBest;
    engine::Ref<engine::Text> m_continueLabel;

    bool finished() const { return _finished; }

    // ---- engine hooks
    // Each showing: the headline, the best score (kept when beaten), the continue label.
    void OnEnable() override;
    // The gold follows the run's gold: a finish payout that lands after the panel shows is counted.
    void Update() override;

private:
    void _ShowGold(int gold);

    bool _finished = false;
    int _shownGold = -1;
};

}  // namespace Pelto
