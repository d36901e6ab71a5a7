#pragma once
// The running engine: the scenes, the lifecycle of their objects, calls by name, removals and the
// order of one frame. Main thread only; one World per process.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An asynchronous scene load. Progress rises to 0.9 while the scene loads and holds there until
// activation is allowed; the scene then replaces the active one at the end of that frame.
class AsyncOperation {
public:
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    bool allowSceneActivation() const { return _allow; }
    void SetAllowSceneActivation(bool allow) { _allow = allow; }
    int buildIndex() const { return _buildIndex; }

private:
    friend class World;
    int _buildIndex = -1;
    float _progress = 0;
    float _loaded = 0;  // seconds of loading done
    bool _allow = true;
    bool _done = false;
};

// The parts of a frame that other modules fill in (physics, input, drawing).
enum class FramePhase { Physics, Input, Draw, Count };

class World {
public:
    static World& Get();

    // scenes
    // `loadSeconds`: real seconds an asynchronous load of this scene takes to reach 0.9.
    void RegisterScene(int buildIndex, std::string name, SceneSetup setup, float loadSeconds = 0.25f);
    bool HasScene(int buildIndex) const;
    // Replaces the active scene at the end of this frame.
    void LoadScene(int buildIndex);
    // Replaces the active scene now; for start-up and tests, never from inside a hook.
    void LoadSceneNow(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    Scene* activeScene() const { return _active.get(); }
    // Holds the objects that survive scene loads.
    Scene& persistentScene() { return *_persistent; }
    // Marks a root object (detached from its parent first) to survive scene loads.
    void DontDestroyOnLoad(SceneObject& object);
    // Raised after a newly loaded scene has been activated (its creation hooks have run).
    Event<Scene&> sceneLoaded;

    // objects
    // A new object at run time, in the active scene (or under `parent`).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A copy of `templ` under `parent` (a root of the active scene when absent), placed as the
    // template places it. An empty template warns with its name and gives nothing.
    SceneObject* Spawn(const Template& templ, SceneObject* parent = nullptr);
    // Removes the object and its children at the end of the frame, or `delay` game seconds later.
    void Destroy(SceneObject* object, float delay = 0);
    // The first root or descendant named by the path in the active scene, then the persistent one.
    SceneObject* Find(std::string_view path) const;
    // The first component of type T on an object active in the hierarchy, in the loaded scenes.
    template <typename T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        VisitActive([&](SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    // Depth-first over active objects of the loaded scenes until `visit` returns false.
    void VisitActive(const std::function<bool(SceneObject&)>& visit) const;

    // frame
    // One frame: 1 starts, 2 physics, 3 input, 4 ticks, 5 due calls, 6 due removals, then a
    // pending scene switch with the new scene's starts, then 7 drawing.
    void Frame(float realDelta);
    void SetPhase(FramePhase phase, std::function<void()> run);

    // quitting
    void Quit();
    bool quitRequested() const { return _quit; }
    Event<> quitting;

    // Ends every scene and every queue; back to a fresh World (tests, shutdown).
    void Reset();

    // used by Component and SceneObject
    void Schedule(Component& target, std::string_view name, float delay, float period);
    void Cancel(Component& target, std::string_view name);
    void CancelAll(Component& target);
    bool IsScheduled(const Component& target, std::string_view name) const;
    bool IsScheduled(const Component& target) const;
    void RefreshLiveness(SceneObject& root);
    void RefreshLiveness(Component& component);
    bool isBuilding() const { return _building > 0; }

private:
    World();
    struct Registration {
        std::string name;
        SceneSetup setup;
        float loadSeconds;
    };
    struct Call {
        Ref<Component> target;
        std::string name;
        double due;
        float period;  // < 0: once
    };
    struct Removal {
        Ref<SceneObject> object;
        double due;
    };

    void RunStarts();
    void RunStartRound();
    void RunTicks();
    void RunCalls();
    void RunRemovals();
    bool RunSceneSwitch();  // whether a scene was switched in
    void SwitchTo(int buildIndex);
    void RemoveNow(SceneObject& object);
    void EndObject(SceneObject& object);
    void AddTick(Component& c);
    void RemoveTick(Component& c);
    void CompactTicks();
    static void CollectSubtree(SceneObject& root, std::vector<Ref<SceneObject>>& out);

    std::map<int, Registration> _registry;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    int _pendingLoad = -1;
    std::shared_ptr<AsyncOperation> _async;

    std::vector<Ref<Component>> _startQueue, _startRunning;
    std::vector<Component*> _ticking;
    bool _tickHoles = false;
    std::vector<Call> _calls, _running;
    std::vector<Removal> _removals, _removalsRunning;
    std::function<void()> _phases[static_cast<int>(FramePhase::Count)];
    int _building = 0;
    bool _quit = false;
};

}  // namespace engine
