#pragma once
// Pointer events of the UI. A component receives them by deriving from the handler interfaces it
// needs, next to Component:
//
//     class PressScale : public engine::Component, public engine::IPointerDownHandler,
//                        public engine::IPointerUpHandler { ... };
//
// The event system hit-tests the canvases, topmost first, and hands each event to the first object,
// from the one hit up through its ancestors, that has an active and enabled component implementing
// that event's interface; every such component of that object receives it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    int pointerId = 0;             // 0 for the mouse, the finger otherwise
    Vec2 position;                 // canvas point, origin top left
    Vec2 pressPosition;            // where the press began
    Vec2 delta;                    // movement since the last event of this pointer
    Ref<SceneObject> hit;          // the topmost raycast target under the pointer, if any
    Ref<SceneObject> pointerPress; // the object that took the press, if any
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and a release over the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// The pointer came over the object or one of its descendants (the mouse as it moves, a finger as it
// presses).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

// The pressing pointer moved; sent to the object that took the drag at the press.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
