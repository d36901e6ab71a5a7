#pragma once
// Building UI in scene set-up code (and at run time): objects that start with a RectTransform, and
// the common controls put together from them. Sizes and positions are canvas units (height 1080).
//
//     Canvas& canvas = CreateCanvas(scene, "UICanvas");
//     Image& panel = CreatePanel(canvas.sceneObject(), "startPanel", {0, 0, 0, 160});
//     Button& play = CreateButton(panel.sceneObject(), "startClick", "Play");
//     PlaceAt(RectOf(play), {0.5f, 0.2f}, {0, 0}, {420, 140});
//     play.onClick.AddPersistentListener([] { ... });
//     Text& score = CreateText(panel.sceneObject(), "score", "0", 64);
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <string>

namespace engine {

class Button;
class Canvas;
class Component;
class Image;
class InputField;
class RectTransform;
class Scene;
class SceneObject;
class Slider;
class Text;
class Toggle;

// objects
// A new object with a RectTransform (centred, 100 × 100) under `parent`.
RectTransform& CreateUIObject(SceneObject& parent, std::string name);
// A new root object of `scene` with a RectTransform and a Canvas, placed in the current view.
Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0);

// layout
// The RectTransform of a UI component's object (a control, a graphic).
RectTransform& RectOf(const Component& component);
// Anchors at the parent's corners, `inset` in from each edge.
void StretchToParent(RectTransform& rect, float inset = 0);
// Anchored at one point of the parent (fractions: (0, 0) lower left, (1, 1) upper right), the pivot
// `anchoredPosition` away from it, of `size`.
void PlaceAt(RectTransform& rect, Vec2 anchor, Vec2 anchoredPosition, Vec2 size);

// controls
// An image over the whole parent: a plain colour, or a sprite tinted by it.
Image& CreatePanel(SceneObject& parent, std::string name, Color color = {0, 0, 0, 160}, SpritePtr sprite = nullptr);
// A sprite (or a plain colour without one) of `size`, centred.
Image& CreateImage(SceneObject& parent, std::string name, SpritePtr sprite, Vec2 size = {100, 100},
                   Color color = Color::White());
// A text of `size`, centred both ways, shrinking to fit. It does not take the pointer.
Text& CreateText(SceneObject& parent, std::string name, std::string text, int fontSize = 40,
                 Vec2 size = {400, 80}, Color color = Color::White());
// A button: an image (the sprite, or a light plate) with a centred label in the child "Text".
Button& CreateButton(SceneObject& parent, std::string name, std::string label, Vec2 size = {360, 120},
                     SpritePtr sprite = nullptr);
// The label a button was made with, or nullptr.
Text* ButtonLabel(const Button& button);
// A toggle row: a box ("Background") with its check mark ("Background/Checkmark") at the left and
// the label ("Label") beside it; the whole row takes the pointer.
Toggle& CreateToggle(SceneObject& parent, std::string name, std::string label, bool isOn = true,
                     Vec2 size = {360, 80});
// A left-to-right bar: a background, and the fill ("Fill Area/Fill") stretched to the value.
Slider& CreateSlider(SceneObject& parent, std::string name, Vec2 size = {600, 40});
// A one-line field on a light plate, with its text ("Text") and placeholder ("Placeholder").
InputField& CreateInputField(SceneObject& parent, std::string name, std::string placeholder = "",
                             Vec2 size = {360, 90});

}  // namespace engine
