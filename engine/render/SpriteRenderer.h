#pragma once
// Draws a sprite at its object's world position, in the world pass through the main camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera;

class SpriteRenderer final : public Component {
public:
    // Sprites without a drawn size of their own show this many of their pixels per world unit.
    static constexpr float kPixelsPerUnit = 100;

    SpriteRenderer();
    explicit SpriteRenderer(SpritePtr sprite);

    // look
    const SpritePtr& sprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    // Drawn size in world units, before the transform's scale. Until set, the sprite's natural size
    // at kPixelsPerUnit.
    Vec2 size() const;
    void SetSize(Vec2 worldSize);
    bool flipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    bool flipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }
    Color color() const { return _color; }
    void SetColor(Color tint) { _color = tint; }

    // order: lower sorting orders first; within one, larger z (farther) first, then scene order
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // The drawn size in world units after the transform's scale.
    Vec2 worldSize() const;

    // Draws through the camera (the draw phase calls it).
    void Draw(const Camera& camera) const;

private:
    SpritePtr _sprite;
    Vec2 _size{0, 0};
    bool _sizeSet = false;
    bool _flipX = false;
    bool _flipY = false;
    Color _color = Color::White();
    int _sortingOrder = 0;
};

}  // namespace engine
