/*
 * Queues input for one frame and tracks what is held across frames: pushes fill the queues,
 * DispatchBack raises back, then EndFrame empties them.
 */
#include "engine/platform/Input.h"

namespace engine {

void Input::PushPointer(const PointerEvent& e) {
    if (_observer) _observer(&e, nullptr);
    if (!_capture || !_capture(e)) _pointers.push_back(e);
    // A press the capture took still counts as held, so anyHeld reports it though the queue never
    // gets it.
    if (e.kind == PointerEvent::Kind::Down) _heldPointers.insert(e.pointerId);
    if (e.kind == PointerEvent::Kind::Up) _heldPointers.erase(e.pointerId);
}

void Input::PushKey(const KeyEvent& e) {
    if (_observer) _observer(nullptr, &e);
    _keys.push_back(e);
    if (e.down) {
        _heldKeys.insert(e.key);
        if (e.key == "Escape" || e.key == "AC Back") _back = true;
    } else {
        _heldKeys.erase(e.key);
    }
}

void Input::PushText(std::string utf8) {
    if (!utf8.empty()) _texts.push_back(std::move(utf8));
}

void Input::PushBack() { _back = true; }

void Input::DispatchBack() {
    // Escape and PushBack in one frame raise one event; the flag stays set until EndFrame.
    if (_back) _backEvent.Invoke();
}

void Input::EndFrame() {
    _pointers.clear();
    _keys.clear();
    _texts.clear();
    _back = false;
}

void Input::Reset() {
    EndFrame();
    _heldPointers.clear();
    _heldKeys.clear();
    _textInputWanted = false;
    _focusLosses = 0;
    _observer = nullptr;
    _backEvent.RemoveAll();
}

}  // namespace engine
