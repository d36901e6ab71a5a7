/*
 * Builds ready-made UI objects in code, from bare rectangles to whole controls. Each control
 * starts from CreateImage, which makes the object that carries the control's component, and hangs
 * its labels and marks below as children. The parts are made and placed first, then the component
 * is added and wired to them. The returned references belong to objects created under the given
 * parent or scene, so the caller does not delete them.
 */
#include "engine/ui/UIFactory.h"

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {
constexpr Color kPlate{235, 235, 235, 255};
constexpr Color kInk{40, 40, 40, 255};
constexpr Color kFaintInk{40, 40, 40, 120};
constexpr Color kBar{60, 60, 60, 200};
constexpr Color kFill{255, 200, 40, 255};
}  // namespace

// The parent must already be in a scene, since its scene creates the child. The layout is updated
// at once so that the rectangle can be read during set-up.
RectTransform& CreateUIObject(SceneObject& parent, std::string name) {
    Scene* scene = parent.scene();
    SceneObject* o = scene->CreateObject(std::move(name), &parent);
    RectTransform& rect = o->UseTransform<RectTransform>();
    rect.UpdateLayout();
    return rect;
}

Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder) {
    SceneObject* o = scene.CreateObject(std::move(name));
    o->UseTransform<RectTransform>();
    Canvas* canvas = o->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    // Placed at once, so set-up code that reads positions sees the canvas's own size.
    canvas->UpdateCanvas();
    return *canvas;
}

// For components that must sit on a UI object: a plain transform trips the assertion, whose
// message names the object.
RectTransform& RectOf(const Component& component) {
    auto* rect = AsRectTransform(&component.transform());
    ENGINE_ASSERT(rect, "\"{}\" is not a UI object: create it with CreateUIObject", component.sceneObject().name());
    return *rect;
}

// With the anchors on the parent's corners the size delta is relative to the parent's size, so an
// inset of 8 gives -16 on each axis, 8 for each side.
void StretchToParent(RectTransform& rect, float inset) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({-2 * inset, -2 * inset});
    rect.SetAnchoredPosition({0, 0});
}

// Both anchors share one point, so the size delta is the full size and does not follow the
// parent's.
void PlaceAt(RectTransform& rect, Vec2 anchor, Vec2 anchoredPosition, Vec2 size) {
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(anchoredPosition);
}

Image& CreatePanel(SceneObject& parent, std::string name, Color color, SpritePtr sprite) {
    RectTransform& rect = CreateUIObject(parent, std::move(name));
    StretchToParent(rect);
    Image* image = rect.sceneObject().AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    return *image;
}

Image& CreateImage(SceneObject& parent, std::string name, SpritePtr sprite, Vec2 size, Color color) {
    RectTransform& rect = CreateUIObject(parent, std::move(name));
    rect.SetSizeDelta(size);
    Image* image = rect.sceneObject().AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    return *image;
}

Text& CreateText(SceneObject& parent, std::string name, std::string text, int fontSize, Vec2 size, Color color) {
    RectTransform& rect = CreateUIObject(parent, std::move(name));
    rect.SetSizeDelta(size);
    Text* t = rect.sceneObject().AddComponent<Text>();
    t->SetText(std::move(text));
    t->SetFontSize(fontSize);
    t->SetColor(color);
    // Text lets the pointer through to what lies behind it, so a label does not take the press
    // from its button or field.
    t->SetRaycastTarget(false);
    return *t;
}

Button& CreateButton(SceneObject& parent, std::string name, std::string label, Vec2 size, SpritePtr sprite) {
    Image& plate = CreateImage(parent, std::move(name), std::move(sprite), size, kPlate);
    SceneObject& o = plate.sceneObject();
    Button* button = o.AddComponent<Button>();
    button->SetTargetGraphic(&plate);
    // The font size follows the height: a button 50 high gets 22, cut down from 22.5. This is an
    // upper limit, as Text shrinks to fit by default.
    Text& text = CreateText(o, "Text", std::move(label), static_cast<int>(size.y * 0.45f), size, kInk);
    StretchToParent(*text.rectTransform(), 8);
    return *button;
}

// Finds the label by the child name that CreateButton gives it; renaming that child makes this
// return null.
Text* ButtonLabel(const Button& button) {
    SceneObject* label = button.sceneObject().Find("Text");
    return label ? label->GetComponent<Text>() : nullptr;
}

Toggle& CreateToggle(SceneObject& parent, std::string name, std::string label, bool isOn, Vec2 size) {
    // A clear image over the row: the label and the gaps take the pointer too.
    Image& row = CreateImage(parent, std::move(name), nullptr, size, Color{0, 0, 0, 0});
    SceneObject& o = row.sceneObject();
    // The parts scale with the row height: at 40 the box is 32, its centre is 20 from the left
    // edge, and the label starts at 44.
    const float box = size.y * 0.8f;
    Image& background = CreateImage(o, "Background", nullptr, {box, box}, kPlate);
    PlaceAt(*background.rectTransform(), {0, 0.5f}, {box / 2 + size.y * 0.1f, 0}, {box, box});
    Image& check = CreateImage(background.sceneObject(), "Checkmark", nullptr, {box, box}, kInk);
    StretchToParent(*check.rectTransform(), box * 0.2f);
    Text& text = CreateText(o, "Label", std::move(label), static_cast<int>(size.y * 0.5f), size);
    text.SetAlignment(Text::Align::Left);
    RectTransform& textRect = *text.rectTransform();
    StretchToParent(textRect);
    // Must follow StretchToParent, which would set the left edge back over the box.
    textRect.SetOffsetMin({box + size.y * 0.3f, 0});

    Toggle* toggle = o.AddComponent<Toggle>();
    toggle->SetTargetGraphic(&background);
    toggle->SetGraphic(&check);
    // A new toggle is already on, so true changes nothing here and SetGraphic has shown the mark;
    // false hides it.
    toggle->SetIsOnWithoutNotify(isOn);
    return *toggle;
}

Slider& CreateSlider(SceneObject& parent, std::string name, Vec2 size) {
    Image& background = CreateImage(parent, std::move(name), nullptr, size, kBar);
    SceneObject& o = background.sceneObject();
    // A fixed area around the fill: the slider measures the pointer along the fill's parent, which
    // must not change with the value.
    RectTransform& area = CreateUIObject(o, "Fill Area");
    StretchToParent(area);
    Image& fill = CreateImage(area.sceneObject(), "Fill", nullptr, size, kFill);
    // Presses on the fill pass to the background, the object that carries the Slider.
    fill.SetRaycastTarget(false);
    StretchToParent(*fill.rectTransform());
    Slider* slider = o.AddComponent<Slider>();
    slider->SetTargetGraphic(&background);
    slider->SetFillRect(fill.rectTransform());
    // The value already starts at 0, so this only redraws the fill.
    slider->SetValueWithoutNotify(0);
    return *slider;
}

InputField& CreateInputField(SceneObject& parent, std::string name, std::string placeholder, Vec2 size) {
    Image& plate = CreateImage(parent, std::move(name), nullptr, size, kPlate);
    SceneObject& o = plate.sceneObject();
    const int fontSize = static_cast<int>(size.y * 0.5f);
    Text& text = CreateText(o, "Text", "", fontSize, size, kInk);
    StretchToParent(*text.rectTransform(), 10);
    text.SetAlignment(Text::Align::Left);
    // The hint has the same inset, font size and alignment as the text, so the typed text appears
    // exactly where the hint stood.
    Text& hint = CreateText(o, "Placeholder", std::move(placeholder), fontSize, size, kFaintInk);
    StretchToParent(*hint.rectTransform(), 10);
    hint.SetAlignment(Text::Align::Left);
    // Added to the plate's object, since the two texts do not take the pointer and the plate does.
    InputField* field = o.AddComponent<InputField>();
    field->SetTargetGraphic(&plate);
    field->SetTextComponent(&text);
    field->SetPlaceholder(&hint);
    return *field;
}

}  // namespace engine
