#pragma once
// The engine's own input events. The platform edge (window, touch, automation) turns mouse, touch
// and keys into these; the UI takes them in the input step of each frame.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <functional>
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
    // Text the player typed (UTF-8, one event per piece the platform gives: a character or a
    // composed string). Keys still arrive as keys; typing reads these.
    static void PushText(std::string utf8);
    // "back": Escape or the platform's back key
    static void PushBack();
    // The window lost the focus (the player switched away). Counted, not cleared with the frame:
    // the game sees it at the first frame it runs again.
    static void PushFocusLost() { ++_focusLosses; }
    static int focusLosses() { return _focusLosses; }
    // A layer above the UI (a full-screen ad) that sees pointer events first: an event it returns
    // true for is its own and never reaches the UI. One capture at a time; empty removes it.
    static void SetPointerCapture(std::function<bool(const PointerEvent&)> capture) { _capture = std::move(capture); }

    // Told of every pointer event and key pushed (a recording of the run); empty stops it.
    static void SetObserver(std::function<void(const PointerEvent*, const KeyEvent*)> observer) {
        _observer = std::move(observer);
    }

    // taken by the UI in the input step; Clear runs after the step
    static const std::vector<PointerEvent>& pointers() { return _pointers; }
    static const std::vector<KeyEvent>& keys() { return _keys; }
    static const std::vector<std::string>& texts() { return _texts; }
    static bool backThisFrame() { return _back; }
    static void EndFrame();

    // Is any key, mouse button or finger held now.
    static bool anyHeld() { return !_heldPointers.empty() || !_heldKeys.empty(); }
    static bool IsKeyHeld(const std::string& key) { return _heldKeys.count(key) != 0; }
    static void Reset();

    // True while a text field has the focus: the platform edge then turns on text input (the
    // on-screen keyboard on a phone).
    static bool textInputWanted() { return _textInputWanted; }
    static void SetTextInputWanted(bool wanted) { _textInputWanted = wanted; }

    // Raised in the input step when back was pressed.
    static Event<>& back() { return _backEvent; }
    // The input step: runs the back event; the UI drains the queues before EndFrame.
    static void DispatchBack();

private:
    static inline std::vector<PointerEvent> _pointers;
    static inline std::vector<KeyEvent> _keys;
    static inline std::vector<std::string> _texts;
    static inline std::set<int> _heldPointers;
    static inline std::set<std::string> _heldKeys;
    static inline bool _back = false;
    static inline int _focusLosses = 0;
    static inline bool _textInputWanted = false;
    static inline Event<> _backEvent;
    static inline std::function<bool(const PointerEvent&)> _capture;
    static inline std::function<void(const PointerEvent*, const KeyEvent*)> _observer;
};

}  // namespace engine
