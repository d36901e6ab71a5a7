/*
 * Compares the child count with the count last arranged on each frame and lays out only when they
 * differ. The stored count begins at -1, which no real count equals, so the first update always
 * arranges.
 */
#include "ui/GridLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

#include <algorithm>

namespace Pelto {

void GridLayout::Update() {
    if (sceneObject().childCount() != _arranged) Arrange();
}

void GridLayout::Arrange() {
    const int count = sceneObject().childCount();
    _arranged = count;
    const int cols = std::max(1, columns);
    const int used = std::min(cols, count);
    const float stepX = cellSize.x + spacing.x;
    const float stepY = cellSize.y + spacing.y;
    for (int i = 0; i < count; ++i) {
        auto* rect = dynamic_cast<engine::RectTransform*>(&sceneObject().GetChild(i)->transform());
        if (!rect) continue;
        const int col = i % cols;
        const int row = i / cols;
        // With the default sizes the step is 324, so four columns sit at x -486, -162, 162 and
        // 486, and rows at y -150, -474. Two children alone sit at -162 and 162; a short last row
        // below a full one stays left-aligned.
        const engine::Vec2 at{(static_cast<float>(col) - static_cast<float>(used - 1) * 0.5f) * stepX,
                              -(static_cast<float>(row) * stepY + cellSize.y * 0.5f)};
        engine::PlaceAt(*rect, {0.5f, 1}, at, cellSize);
    }
}

}  // namespace Pelto
