#include "engine/platform/Input.h"

namespace engine {

void Input::PushPointer(const PointerEvent& e) {
    _pointers.push_back(e);
    if (e.kind == PointerEvent::Kind::Down) _heldPointers.insert(e.pointerId);
    if (e.kind == PointerEvent::Kind::Up) _heldPointers.erase(e.pointerId);
}

void Input::PushKey(const KeyEvent& e) {
    _keys.push_back(e);
    if (e.down) {
        _heldKeys.insert(e.key);
        if (e.key == "Escape" || e.key == "AC Back") _back = true;
    } else {
        _heldKeys.erase(e.key);
    }
}

void Input::PushBack() { _back = true; }

void Input::DispatchBack() {
    if (_back) _backEvent.Invoke();
}

void Input::EndFrame() {
    _pointers.clear();
    _keys.clear();
    _back = false;
}

void Input::Reset() {
    EndFrame();
    _heldPointers.clear();
    _heldKeys.clear();
    _backEvent.RemoveAll();
}

}  // namespace engine
