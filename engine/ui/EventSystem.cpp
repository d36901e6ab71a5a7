#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr int kMousePointer = 0;

template <typename I>
bool HasHandler(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    }
    return false;
}

// The first object from `o` up through its ancestors with a live handler of I.
template <typename I>
SceneObject* HandlerObject(SceneObject* o) {
    for (; o; o = o->parent()) {
        if (HasHandler<I>(*o)) return o;
    }
    return nullptr;
}

// Hands the event to every live handler of I on `o`. A handler may add components or change what
// is active: the list is read afresh at each step and each handler is checked when its turn comes.
template <typename I, typename Call>
void Send(SceneObject* o, Call call) {
    if (!o) return;
    Ref<SceneObject> alive(o);
    for (size_t i = 0; alive && i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) call(*h);
    }
}

// The topmost raycast target under the point within `o`'s subtree: later children first (they are
// drawn above), then `o`'s own graphics.
SceneObject* RaycastTree(SceneObject& o, Vec2 point, const Canvas& root) {
    if (!o.activeSelf()) return nullptr;
    for (const auto& c : o.components()) {
        if (const auto* nested = dynamic_cast<const Canvas*>(c.get()); nested && nested != &root && !nested->isShown())
            return nullptr;
    }
    const auto& children = o.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (SceneObject* hit = RaycastTree(**it, point, root)) return hit;
    }
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget() && g->Raycast(point))
            return &o;
    }
    return nullptr;
}

// Every object of the loaded scenes, active or not, depth first in sibling order.
template <typename Fn>
bool VisitAll(SceneObject& o, Fn& fn) {
    if (!fn(o)) return false;
    for (const auto& child : o.children()) {
        if (!VisitAll(*child, fn)) return false;
    }
    return true;
}

template <typename Fn>
void VisitAllObjects(Fn fn) {
    World& world = World::Get();
    for (Scene* scene : {world.activeScene(), &world.persistentScene()}) {
        if (!scene) continue;
        for (const auto& root : scene->roots()) {
            if (!VisitAll(*root, fn)) return;
        }
    }
}

bool IsShownUI(const SceneObject& o) {
    const auto* rect = AsRectTransform(&o.transform());
    if (!rect || !o.activeInHierarchy()) return false;
    const Canvas* canvas = rect->canvas();
    if (!canvas || !canvas->isShown()) return false;
    // A hidden canvas nested on the way hides what lies under it.
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (const Canvas* c = p->GetComponent<Canvas>(); c && !c->isShown()) return false;
    }
    return true;
}

// A UI object by name: a shown one first, else the first of that name.
SceneObject* FindUI(const std::string& name, bool& shown) {
    SceneObject* first = nullptr;
    SceneObject* visible = nullptr;
    VisitAllObjects([&](SceneObject& o) {
        if (o.name() != name || !AsRectTransform(&o.transform())) return true;
        if (!first) first = &o;
        if (IsShownUI(o)) {
            visible = &o;
            return false;
        }
        return true;
    });
    shown = visible != nullptr;
    return visible ? visible : first;
}

}  // namespace

EventSystem& EventSystem::Get() {
    static EventSystem system;
    return system;
}

// ---- queries

SceneObject* EventSystem::Raycast(Vec2 canvasPoint) const {
    static std::vector<Canvas*> canvases;  // reused: pointer events come every frame a finger moves
    Canvas::CollectShown(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (SceneObject* hit = RaycastTree((*it)->sceneObject(), canvasPoint, **it)) return hit;
    }
    return nullptr;
}

SceneObject* EventSystem::PressTargetAt(Vec2 canvasPoint) const {
    SceneObject* hit = Raycast(canvasPoint);
    if (SceneObject* down = HandlerObject<IPointerDownHandler>(hit)) return down;
    return HandlerObject<IPointerClickHandler>(hit);
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
    for (const Pointer& p : _pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

EventSystem::Pointer& EventSystem::PointerOf(int id) {
    for (Pointer& p : _pointers) {
        if (p.id == id) return p;
    }
    _pointers.push_back({});
    _pointers.back().id = id;
    return _pointers.back();
}

SceneObject* EventSystem::pressedObject(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    return p ? p->pressed.Get() : nullptr;
}

SceneObject* EventSystem::hoveredObject(int pointerId) const {
    const Pointer* p = FindPointer(pointerId);
    return p ? p->hovered.Get() : nullptr;
}

// ---- dispatch

PointerEventData EventSystem::DataFor(const Pointer& p, SceneObject* hit) const {
    PointerEventData data;
    data.pointerId = p.id;
    data.position = p.position;
    data.pressPosition = p.pressPosition;
    data.delta = p.delta;
    data.hit = Ref<SceneObject>(hit);
    data.pointerPress = p.pressed;
    return data;
}

// Exit for the objects the pointer left (from the old one up to the first ancestor shared with the
// new one), then Enter for those it came over (from the new one up to that ancestor).
void EventSystem::Hover(Pointer& p, SceneObject* over) {
    SceneObject* old = p.hovered.Get();
    if (old == over) return;
    const PointerEventData data = DataFor(p, over);
    auto isAncestorOf = [](const SceneObject* a, const SceneObject* o) {
        for (; o; o = o->parent()) {
            if (o == a) return true;
        }
        return false;
    };
    for (SceneObject* o = old; o && !isAncestorOf(o, over); o = o->parent()) {
        Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    p.hovered = Ref<SceneObject>(over);
    for (SceneObject* o = over; o && !isAncestorOf(o, old); o = o->parent()) {
        Send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::Down(Pointer& p, const PointerEvent& e) {
    if (p.down) Up(p, {PointerEvent::Kind::Up, p.position, p.id});
    p.delta = e.canvas - p.position;
    p.position = e.canvas;
    p.pressPosition = e.canvas;
    SceneObject* hit = Raycast(e.canvas);
    Hover(p, hit);
    hit = Raycast(e.canvas);  // an enter handler may have changed what lies there

    SceneObject* press = HandlerObject<IPointerDownHandler>(hit);
    SceneObject* click = HandlerObject<IPointerClickHandler>(hit);
    if (!press) press = click;
    // A press anywhere but on the focused field ends its edit.
    if (InputField* field = _focused.Get(); field && &field->sceneObject() != press) SetFocus(nullptr);

    p.down = true;
    p.pressed = Ref<SceneObject>(press);
    p.clickTarget = Ref<SceneObject>(click);
    p.dragTarget = Ref<SceneObject>(HandlerObject<IDragHandler>(hit));
    const PointerEventData data = DataFor(p, hit);
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Up(Pointer& p, const PointerEvent& e) {
    p.delta = e.canvas - p.position;
    p.position = e.canvas;
    if (!p.down) {
        if (p.id == kMousePointer) Hover(p, Raycast(e.canvas));
        return;
    }
    SceneObject* hit = Raycast(e.canvas);
    const PointerEventData data = DataFor(p, hit);
    SceneObject* pressed = p.pressed.Get();
    SceneObject* click = p.clickTarget.Get();
    p.down = false;
    p.pressed.Reset();
    p.clickTarget.Reset();
    p.dragTarget.Reset();
    Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // A click: released over the object that would take a click where it was pressed.
    if (click && HandlerObject<IPointerClickHandler>(Raycast(e.canvas)) == click) {
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // A finger leaves with its release; the mouse stays where it is.
    Hover(p, p.id == kMousePointer ? Raycast(e.canvas) : nullptr);
}

void EventSystem::Move(Pointer& p, const PointerEvent& e) {
    p.delta = e.canvas - p.position;
    p.position = e.canvas;
    if (p.id == kMousePointer || p.down) Hover(p, Raycast(e.canvas));
    if (!p.down) return;
    if (SceneObject* drag = p.dragTarget.Get()) {
        const PointerEventData data = DataFor(p, p.hovered.Get());
        Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Process(const std::vector<PointerEvent>& pointers, const std::vector<KeyEvent>& keys,
                          const std::vector<std::string>& texts) {
    for (const PointerEvent& e : pointers) {
        Pointer& p = PointerOf(e.pointerId);
        switch (e.kind) {
            case PointerEvent::Kind::Down: Down(p, e); break;
            case PointerEvent::Kind::Up: Up(p, e); break;
            case PointerEvent::Kind::Move: Move(p, e); break;
        }
    }
    for (const KeyEvent& k : keys) {
        if (!k.down) continue;
        if (InputField* field = _focused.Get()) field->ProcessKey(k.key);
    }
    for (const std::string& t : texts) {
        if (InputField* field = _focused.Get()) field->Type(t);
    }
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = _focused.Get();
    if (old == field) return;
    _focused = Ref<InputField>(field);
    Input::SetTextInputWanted(field != nullptr);
    if (old) old->FocusLost();
    if (field && _focused.Get() == field) field->FocusGained();
}

void EventSystem::Reset() {
    _pointers.clear();
    if (InputField* field = _focused.Get()) field->FocusLost();
    _focused.Reset();
    Input::SetTextInputWanted(false);
}

// ---- what the script driver asks

Automation::Located EventSystem::Locate(const std::string& name) const {
    Automation::Located out;
    bool shown = false;
    SceneObject* o = FindUI(name, shown);
    if (!o) return out;
    out.found = true;
    out.visible = shown;
    out.centre = static_cast<const RectTransform&>(o->transform()).canvasCentre();
    return out;
}

std::string EventSystem::HitTest(Vec2 canvasPoint) const {
    SceneObject* hit = Raycast(canvasPoint);
    if (!hit) return {};
    if (SceneObject* press = PressTargetAt(canvasPoint)) return press->name();
    return hit->name();
}

bool EventSystem::Type(const std::string& name, const std::string& text) {
    bool shown = false;
    SceneObject* o = FindUI(name, shown);
    InputField* field = o ? o->GetComponent<InputField>() : nullptr;
    if (!field) return false;
    if (!shown || !field->IsInteractable()) {
        Log::Warning("type {}: the input field is hidden or not interactable and takes no typing", name);
        return true;  // said here; the driver need not say there is no field
    }
    SetFocus(field);
    field->Type(text);
    return true;
}

}  // namespace engine
