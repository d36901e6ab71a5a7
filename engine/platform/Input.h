#pragma once
// The engine's own input events. The platform edge (window, touch, automation) turns mouse, touch
// and keys into these; the UI takes them in the input step of each frame.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Down;
    Vec2 canvas;        // canvas point, origin top left, canvas units (height 1080)
    int pointerId = 0;  // 0 for the mouse, the finger otherwise
};

struct KeyEvent {
    std::string key;  // SDL key name: "Space", "Escape", "Down", "S"…
    bool down = true;
};

class Input {
public:
    // queued by the platform edge
    static void PushPointer(const PointerEvent& e);
    static void PushKey(const KeyEvent& e);
    // "back": Escape or the platform's back key
    static void PushBack();

    // taken by the UI in the input step; Clear runs after the step
    static const std::vector<PointerEvent>& pointers() { return _pointers; }
    static const std::vector<KeyEvent>& keys() { return _keys; }
    static bool backThisFrame() { return _back; }
    static void EndFrame();

    // Is any key, mouse button or finger held now.
    static bool anyHeld() { return !_heldPointers.empty() || !_heldKeys.empty(); }
    static bool IsKeyHeld(const std::string& key) { return _heldKeys.count(key) != 0; }
    static void Reset();

    // Raised in the input step when back was pressed.
    static Event<>& back() { return _backEvent; }
    // The input step: runs the back event; the UI drains the queues before EndFrame.
    static void DispatchBack();

private:
    static inline std::vector<PointerEvent> _pointers;
    static inline std::vector<KeyEvent> _keys;
    static inline std::set<int> _heldPointers;
    static inline std::set<std::string> _heldKeys;
    static inline bool _back = false;
    static inline Event<> _backEvent;
};

}  // namespace engine
