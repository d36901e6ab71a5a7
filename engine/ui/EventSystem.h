#pragma once
// Routes this frame's pointer events and keys to the UI. Hit-testing looks at the shown root
// canvases from the highest sorting order down and, within a canvas, from the last drawn object
// back (later siblings and their children lie above earlier ones); the first raycast-target graphic
// of an object active in the hierarchy that contains the point is hit, so whatever it covers gets
// nothing.
//
// Per pointer: a press goes to the first object from the hit up that handles presses (or clicks);
// the release sends Up to that object and a Click when the release is over the same object; moves of
// a pressing pointer are drags; the mouse (pointer 0) gets Enter and Exit as it moves, a finger as it
// presses and releases.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Automation.h"
#include "engine/platform/Input.h"
#include "engine/ui/PointerEvents.h"

#include <string>
#include <vector>

namespace engine {

class InputField;
class SceneObject;

class EventSystem {
public:
    static EventSystem& Get();

    // The input step: the pointer events in their order, then the keys and the typed text to the
    // focused field.
    void Process(const std::vector<PointerEvent>& pointers, const std::vector<KeyEvent>& keys,
                 const std::vector<std::string>& texts = {});

    // queries
    // The object of the topmost raycast target at a canvas point, or nullptr.
    SceneObject* Raycast(Vec2 canvasPoint) const;
    // The object a press at the canvas point would go to (the hit, or its first ancestor that handles
    // presses or clicks), or nullptr.
    SceneObject* PressTargetAt(Vec2 canvasPoint) const;
    SceneObject* pressedObject(int pointerId) const;
    SceneObject* hoveredObject(int pointerId) const;
    InputField* focusedField() const { return _focused.Get(); }
    // Focus moves to `field` (nullptr: nowhere); the field that had it ends its edit.
    void SetFocus(InputField* field);
    // Is any key, mouse button or finger held now (a toast that waits for the next touch asks).
    static bool AnyHeld() { return Input::anyHeld(); }

    // what the script driver asks
    // A UI object by name in the loaded scenes (a shown one first); visible when active in the
    // hierarchy on a shown canvas; its centre as a canvas point.
    Automation::Located Locate(const std::string& name) const;
    // The name of what a press at the canvas point would go to, "" when nothing.
    std::string HitTest(Vec2 canvasPoint) const;
    // Focuses the input field named `name` and types `text`; false when no input field has that name
    // (a hidden or not interactable one takes nothing, and the log says so).
    bool Type(const std::string& name, const std::string& text);

    // Forgets the pointers and the focus (tests, scene switches leave only empty references).
    void Reset();

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        Vec2 position, pressPosition, delta;
        Ref<SceneObject> hovered, pressed, clickTarget, dragTarget;
    };
    Pointer& PointerOf(int id);
    const Pointer* FindPointer(int id) const;
    void Hover(Pointer& p, SceneObject* over);
    void Down(Pointer& p, const PointerEvent& e);
    void Up(Pointer& p, const PointerEvent& e);
    void Move(Pointer& p, const PointerEvent& e);
    PointerEventData DataFor(const Pointer& p, SceneObject* hit) const;

    std::vector<Pointer> _pointers;
    Ref<InputField> _focused;
};

}  // namespace engine
