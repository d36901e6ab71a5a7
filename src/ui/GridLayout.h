#pragma once
// Lays out the children of its object in a grid, in sibling order, left to right and top to bottom,
// centred horizontally and hanging from the top edge. It lays out again whenever children were added
// or removed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Pelto {

class GridLayout : public engine::Component {
public:
    engine::Vec2 cellSize{300, 300};
    engine::Vec2 spacing{24, 24};
    int columns = 4;

    // Places every child now.
    void Arrange();

    void Update() override;

private:
    int _arranged = -1;
};

}  // namespace Pelto
