/*
 * Runs the frame and the life of scenes, objects and components. Work asked for in mid-frame, such
 * as starts, named calls, removals and scene loads, is queued and carried out at a fixed point of
 * Frame(). RefreshLiveness compares what a component should be with what it is and fires the hooks
 * for the difference. Since hooks may create or remove objects, loops that run them work on Refs,
 * indices or swapped-out queues.
 */
#include "engine/core/World.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
// Timers compare sums of frame steps with due times; a step of 1/60 s summed sixty times falls a hair
// short of 1.0, and a call due at 1.0 belongs to that frame.
constexpr double kDueEpsilon = 1e-6;
}  // namespace

World& World::Get() {
    static World world;
    return world;
}

// This scene is activated from the start, so objects put in it get their hooks without a scene
// switch.
World::World() : _persistent(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) { _persistent->_activated = true; }

// ---- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneSetup setup, float loadSeconds) {
    _registry[buildIndex] = Registration{std::move(name), std::move(setup), loadSeconds};
}

bool World::HasScene(int buildIndex) const { return _registry.count(buildIndex) != 0; }

void World::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("cannot load scene {}: no scene is registered under that build index", buildIndex);
        return;
    }
    // The switch waits for RunSceneSwitch at the end of the frame, so the caller's scene outlives
    // the current hook. A later request replaces this one.
    _pendingLoad = buildIndex;
}

void World::LoadSceneNow(int buildIndex) { SwitchTo(buildIndex); }

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->_buildIndex = buildIndex;
    if (!HasScene(buildIndex)) {
        Log::Error("cannot load scene {}: no scene is registered under that build index", buildIndex);
        return op;
    }
    if (_async && !_async->_done) {
        Log::Warning("scene load {} replaces the unfinished load of scene {}", buildIndex, _async->_buildIndex);
    }
    _async = op;
    return op;
}

void World::DontDestroyOnLoad(SceneObject& object) {
    if (object._scene == _persistent.get()) return;
    // The code below looks among the scene's roots, so a child is first made a root, keeping its
    // world placement.
    if (object._parent) object.SetParent(nullptr, true);
    auto& roots = object._scene->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == roots.end()) return;
    std::unique_ptr<SceneObject> self = std::move(*it);
    roots.erase(it);
    std::vector<SceneObject*> stack{self.get()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->_scene = _persistent.get();
        for (auto& c : o->_children) stack.push_back(c.get());
    }
    _persistent->_roots.push_back(std::move(self));
}

void World::SwitchTo(int buildIndex) {
    auto it = _registry.find(buildIndex);
    if (it == _registry.end()) {
        Log::Error("cannot load scene {}: no scene is registered under that build index", buildIndex);
        return;
    }
    if (_active) {
        // Removal edits _roots, and a hook may remove another root as well, so the loop goes over
        // a copy of Refs and checks each before use.
        std::vector<Ref<SceneObject>> roots;
        for (auto& r : _active->_roots) roots.emplace_back(r.get());
        for (auto& r : roots) {
            if (SceneObject* o = r.Get()) RemoveNow(*o);
        }
        _active.reset();
    }
    _active = std::make_unique<Scene>(buildIndex, it->second.name);
    Scene& scene = *_active;
    // While the counter is above zero RefreshLiveness(Component&) returns at once, so the set-up
    // can add parts in any order.
    ++_building;
    if (it->second.setup) it->second.setup(scene);
    --_building;
    // Creation and enable hooks of the whole scene, then its starts at the next frame's first step.
    scene._activated = true;
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : scene._roots) roots.emplace_back(r.get());
    for (auto& r : roots) {
        if (SceneObject* o = r.Get()) RefreshLiveness(*o);
    }
    // Listeners find the scene awake and enabled, but its queued starts have not run yet.
    sceneLoaded.Invoke(scene);
}

bool World::RunSceneSwitch() {
    if (_pendingLoad >= 0) {
        const int index = _pendingLoad;
        // Cleared before the switch, so a load requested by a hook of the new scene is kept for
        // the next frame.
        _pendingLoad = -1;
        if (_async) {
            // A plain load overrides the one in progress and marks its operation done, so code
            // polling it doesn't wait on.
            _async->_done = true;
            _async.reset();
        }
        SwitchTo(index);
        return true;
    }
    if (!_async) return false;
    auto it = _registry.find(_async->_buildIndex);
    if (it == _registry.end()) return false;
    _async->_loaded += Time::unscaledDeltaTime();
    const float seconds = it->second.loadSeconds;
    // Loading is timed in real seconds: with loadSeconds 2, progress is 0.45 after one second. It
    // stays at 0.9 from two seconds on, until activation is allowed.
    const float p = seconds <= 0 ? 0.9f : 0.9f * _async->_loaded / seconds;
    _async->_progress = std::min(0.9f, p);
    if (_async->_progress >= 0.9f && _async->_allow) {
        // Taking the operation out first leaves _async free for a load begun by hooks during the
        // switch.
        auto op = std::move(_async);
        _async.reset();
        SwitchTo(op->_buildIndex);
        op->_progress = 1;
        op->_done = true;
        return true;
    }
    return false;
}

// ---- objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    Scene* scene = parent ? parent->_scene : (_active ? _active.get() : _persistent.get());
    return scene->CreateObject(std::move(name), parent);
}

SceneObject* World::Spawn(const Template& templ, SceneObject* parent) {
    if (!templ) {
        Log::Warning("cannot spawn \"{}\": the template has nothing to build", templ.name);
        return nullptr;
    }
    // With neither a parent nor an active scene, the object goes to the persistent scene.
    Scene* scene = parent ? parent->_scene : (_active ? _active.get() : _persistent.get());
    // A counter rather than a flag lets a template spawn others while it builds: the inner Spawn
    // leaves the hooks to the outermost build.
    ++_building;
    SceneObject* object = scene->CreateObject(templ.name, parent);
    Ref<SceneObject> ref(object);
    templ.build(*object);
    --_building;
    if (ref && scene->isActivated() && !isBuilding()) RefreshLiveness(*object);
    // The hooks may have removed the object; the Ref then gives null instead of a stale pointer.
    return ref.Get();
}

void World::Destroy(SceneObject* object, float delay) {
    if (!object || !object->IsAlive()) return;
    // The object stays usable until RunRemovals. The delay runs on game time, so the time scale
    // stretches it, and a negative delay counts as zero.
    _removals.push_back({Ref<SceneObject>(object), Time::timeAsDouble() + (delay > 0 ? delay : 0)});
}

SceneObject* World::Find(std::string_view path) const {
    if (_active) {
        if (SceneObject* o = _active->Find(path)) return o;
    }
    return _persistent->Find(path);
}

void World::VisitActive(const std::function<bool(SceneObject&)>& visit) const {
    std::vector<SceneObject*> stack;
    for (const Scene* scene : {_active.get(), _persistent.get()}) {
        if (!scene) continue;
        // Pushed in reverse so that the stack hands objects out in sibling order.
        for (auto it = scene->_roots.rbegin(); it != scene->_roots.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            // Skipping here drops the whole subtree, so activeInHierarchy() need not be walked for
            // each object.
            if (!o->_activeSelf) continue;
            // A false result ends the whole visit, the persistent scene included.
            if (!visit(*o)) return;
            for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
        }
    }
}

void World::CollectSubtree(SceneObject& root, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&root);
    // The list grows while it is walked, giving parents before children: A with children B and C,
    // and D under B, comes out as A, B, C, D. Starting at the last entry keeps earlier contents of
    // out from being expanded again.
    for (size_t i = out.size() - 1; i < out.size(); ++i) {
        SceneObject* o = out[i].Get();
        if (!o) continue;
        for (auto& c : o->_children) out.emplace_back(c.get());
    }
}

// ---- lifecycle

void World::RefreshLiveness(SceneObject& root) {
    // The tree is copied first because hooks may reshape it; an object added during the loop is
    // not in this copy.
    std::vector<Ref<SceneObject>> objects;
    CollectSubtree(root, objects);
    for (auto& ref : objects) {
        SceneObject* o = ref.Get();
        if (!o || o->_removing) continue;
        // The index and the size are read afresh each time, as a hook may add a component and move
        // the vector's storage.
        for (size_t i = 0; i < o->_components.size(); ++i) RefreshLiveness(*o->_components[i]);
    }
}

void World::RefreshLiveness(Component& c) {
    SceneObject& o = *c._owner;
    if (o._removing || _building > 0) return;
    auto objectLive = [&] { return o._scene && o._scene->_activated && o.activeInHierarchy(); };
    // Awake depends on the object being active, not on the component being enabled, and runs once.
    if (!c._awoken && objectLive()) {
        c._awoken = true;
        c.Awake();
    }
    // Worked out after Awake, which may have switched off the object or the component.
    const bool want = !o._removing && objectLive() && c._enabled;
    if (want && !c._live) {
        // The flag is set before the hook, so a nested refresh from inside OnEnable doesn't fire
        // it again.
        c._live = true;
        // A component that has started goes back to ticking at once; a new one must pass through
        // the start queue first.
        if (c._started) {
            AddTick(c);
        } else {
            _startQueue.emplace_back(&c);
        }
        c.OnEnable();
    } else if (!want && c._live) {
        c._live = false;
        RemoveTick(c);
        c.OnDisable();
    }
}

// Starts run until none is left: a start that shows an object (the switcher showing the title) has
// that object's starts run in the same step, so nothing is ticked or drawn unstarted. A chain that
// never ends is cut after a few rounds and goes on at the next frame.
void World::RunStarts() {
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && !_startQueue.empty(); ++round) RunStartRound();
}

void World::RunStartRound() {
    _startRunning.clear();
    // Starts queued by a running Start go into the emptied queue, and so into the next round.
    std::swap(_startQueue, _startRunning);
    // Equal orders keep their queue order; empty Refs sort as 0 and are skipped below.
    std::stable_sort(_startRunning.begin(), _startRunning.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        const Component* ca = a.Get();
        const Component* cb = b.Get();
        return (ca ? ca->StartOrder() : 0) < (cb ? cb->StartOrder() : 0);
    });
    for (auto& ref : _startRunning) {
        Component* c = ref.Get();
        // Enabling, disabling and enabling again before the start queues a component twice;
        // _started makes the second entry harmless. One that is off now is queued again when it is
        // next enabled.
        if (!c || c->_started || !c->_live) continue;
        // Set before Start(), so a component that turns itself off and on inside it resumes
        // ticking instead of queuing a second start.
        c->_started = true;
        c->Start();
        if (c->_live) AddTick(*c);
    }
    _startRunning.clear();
}

void World::AddTick(Component& c) {
    // _tickIndex is the component's place in _ticking, or negative when it has none, which keeps
    // it from being listed twice.
    if (c._tickIndex >= 0) return;
    c._tickIndex = static_cast<int>(_ticking.size());
    _ticking.push_back(&c);
}

void World::RemoveTick(Component& c) {
    if (c._tickIndex < 0) return;
    // The slot is emptied, not erased: RunTicks may be in the middle of the list, and later
    // components rely on their stored index.
    _ticking[c._tickIndex] = nullptr;
    c._tickIndex = -1;
    _tickHoles = true;
}

void World::CompactTicks() {
    if (!_tickHoles) return;
    size_t w = 0;
    for (size_t r = 0; r < _ticking.size(); ++r) {
        if (Component* c = _ticking[r]) {
            // Order is kept and indices follow: A, hole, C becomes A, C with C's index going from
            // 2 to 1.
            c->_tickIndex = static_cast<int>(w);
            _ticking[w++] = c;
        }
    }
    _ticking.resize(w);
    _tickHoles = false;
}

void World::RunTicks() {
    // The count is fixed up front, so components added by an Update get their first tick next
    // frame.
    const size_t n = _ticking.size();
    for (size_t i = 0; i < n; ++i) {
        if (Component* c = _ticking[i]) c->Update();
    }
    CompactTicks();
}

// ---- calls by name

void World::Schedule(Component& target, std::string_view name, float delay, float period) {
    _calls.push_back({Ref<Component>(&target), std::string(name), Time::timeAsDouble() + (delay > 0 ? delay : 0),
                      period});
}

void World::Cancel(Component& target, std::string_view name) {
    _calls.erase(std::remove_if(_calls.begin(), _calls.end(),
                                [&](const Call& c) { return c.target == &target && c.name == name; }),
                 _calls.end());
    for (auto& c : _running) {
        // RunCalls may be walking _running, so the entry is blanked rather than erased, and the
        // walk skips it.
        if (c.target == &target && c.name == name) c.target.Reset();
    }
}

void World::CancelAll(Component& target) {
    _calls.erase(std::remove_if(_calls.begin(), _calls.end(), [&](const Call& c) { return c.target == &target; }),
                 _calls.end());
    for (auto& c : _running) {
        if (c.target == &target) c.target.Reset();
    }
}

bool World::IsScheduled(const Component& target, std::string_view name) const {
    // Both lists count, since during RunCalls the calls still to be handled sit in _running.
    for (const auto* list : {&_calls, &_running}) {
        for (const auto& c : *list) {
            if (c.target.Get() == &target && c.name == name) return true;
        }
    }
    return false;
}

bool World::IsScheduled(const Component& target) const {
    for (const auto* list : {&_calls, &_running}) {
        for (const auto& c : *list) {
            if (c.target.Get() == &target) return true;
        }
    }
    return false;
}

// Swap the queue before running it: calls scheduled while due calls run wait for the next pass.
void World::RunCalls() {
    _running.clear();
    std::swap(_calls, _running);
    // Calls run by due time, and those due together in the order they were scheduled.
    std::stable_sort(_running.begin(), _running.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
    const double now = Time::timeAsDouble() + kDueEpsilon;
    for (size_t i = 0; i < _running.size(); ++i) {
        Call& call = _running[i];
        Component* c = call.target.Get();
        if (!c) continue;
        if (call.due > now) {
            _calls.push_back(call);
            // The call now lives in _calls; blanking this copy keeps it in one list.
            call.target.Reset();
            continue;
        }
        // The repeat is queued before the call runs, so the call can cancel it. It counts from the
        // due time, not from now: due at 1.0 with period 0.5, a run at 1.01 still gives 1.5. A
        // long frame runs it once per pass.
        if (call.period > 0) _calls.push_back({call.target, call.name, call.due + call.period, call.period});
        // Blanked first, so a one-shot call that asks IsScheduled about itself isn't counted by
        // this entry.
        call.target.Reset();
        c->CallByName(call.name);
    }
    _running.clear();
}

// ---- removal

void World::RunRemovals() {
    // A removal hook may remove more objects; those due now go in the same flush.
    for (int pass = 0; pass < 64 && !_removals.empty(); ++pass) {
        const double now = Time::timeAsDouble() + kDueEpsilon;
        _removalsRunning.clear();
        std::swap(_removals, _removalsRunning);
        bool any = false;
        for (auto& r : _removalsRunning) {
            if (!r.object) continue;
            if (r.due > now) {
                // Later removals go back in the queue, which is why an empty queue can't be the
                // sole end of the loop.
                _removals.push_back(r);
                continue;
            }
            any = true;
        }
        // Hooks run in a second loop, after the due entries are known; what they destroy lands in
        // _removals for the next pass.
        for (auto& r : _removalsRunning) {
            if (r.due > now) continue;
            if (SceneObject* o = r.object.Get()) RemoveNow(*o);
        }
        _removalsRunning.clear();
        // With nothing due, more passes would just shuffle the delayed entries.
        if (!any) break;
    }
}

void World::RemoveNow(SceneObject& object) {
    // A hook that leads back here for an object already being removed must not run its destroy
    // hooks twice.
    if (!object.IsAlive() || object._removing) return;
    std::vector<Ref<SceneObject>> subtree;
    CollectSubtree(object, subtree);
    // Disable hooks while everything is still in place, then destroy hooks, then the memory.
    for (auto& ref : subtree) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._live) {
                c._live = false;
                RemoveTick(c);
                c.OnDisable();
            }
        }
    }
    // The whole subtree is marked before the first OnDestroy, so a destroy hook can't bring any of
    // it back to life through RefreshLiveness.
    for (auto& ref : subtree) {
        if (SceneObject* o = ref.Get()) o->_removing = true;
    }
    for (auto& ref : subtree) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            // A component that never woke gets no OnDestroy, which keeps the two hooks paired.
            if (c._awoken) c.OnDestroy();
        }
    }
    if (!object.IsAlive()) return;
    // Life ends for the whole subtree before memory is freed, so destructors run after every part
    // has been ended.
    EndObject(object);
    auto& siblings = object.Siblings();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it != siblings.end()) {
        // Ownership is taken out before the erase, so the destructors run when the sibling list is
        // whole again.
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        siblings.erase(it);
    }
}

void World::EndObject(SceneObject& object) {
    for (auto& c : object._components) {
        // A disable hook may have switched another component back on; this clears its slot before
        // the pointer goes stale.
        RemoveTick(*c);
        c->EndLife();
    }
    object._transform->EndLife();
    for (auto& child : object._children) EndObject(*child);
    object.EndLife();
}

// ---- frame

void World::SetPhase(FramePhase phase, std::function<void()> run) { _phases[static_cast<int>(phase)] = std::move(run); }

void World::Frame(float realDelta) {
    // The clocks move first, so starts, ticks and due times in this frame share one time.
    Time::Advance(realDelta);
    RunStarts();
    if (auto& physics = _phases[static_cast<int>(FramePhase::Physics)]) physics();
    if (auto& input = _phases[static_cast<int>(FramePhase::Input)]) input();
    RunTicks();
    RunCalls();
    // Coming after ticks and calls, this takes out what they destroyed without delay before the
    // frame is drawn.
    RunRemovals();
    // A scene switched in at the end of this frame starts before it is drawn for the first time.
    if (RunSceneSwitch()) RunStarts();
    // Removals and a scene switch leave holes after RunTicks has done its own compaction.
    CompactTicks();
    if (auto& draw = _phases[static_cast<int>(FramePhase::Draw)]) draw();
}

void World::Quit() {
    if (_quit) return;
    // Set before the event, so a listener that calls Quit() doesn't raise it again.
    _quit = true;
    quitting.Invoke();
}

void World::Reset() {
    // Objects go through RemoveNow while queues and registry still stand, as their hooks may use
    // them; whatever the hooks queue is cleared below.
    for (Scene* scene : {_active.get(), _persistent.get()}) {
        if (!scene) continue;
        std::vector<Ref<SceneObject>> roots;
        for (auto& r : scene->_roots) roots.emplace_back(r.get());
        for (auto& r : roots) {
            if (SceneObject* o = r.Get()) RemoveNow(*o);
        }
    }
    _active.reset();
    _persistent = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    _persistent->_activated = true;
    _registry.clear();
    _pendingLoad = -1;
    _async.reset();
    _startQueue.clear();
    _ticking.clear();
    _tickHoles = false;
    _calls.clear();
    _removals.clear();
    for (auto& p : _phases) p = nullptr;
    _building = 0;
    _quit = false;
    sceneLoaded.RemoveAll();
    quitting.RemoveAll();
}

}  // namespace engine
