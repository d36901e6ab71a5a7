#pragma once
// The handlers of a control (a click, a changed value). Two kinds: those wired when the scene is set
// up stay for the control's life; those added at run time can be removed one by one or all at once
// (RemoveAllListeners), which leaves the set-up ones in place. Set-up handlers run first.
#include "engine/core/Event.h"

namespace engine {

template <typename... Args>
class UIEvent {
public:
    using Handler = typename Event<Args...>::Handler;
    using Id = typename Event<Args...>::Id;

    // run time
    Id AddListener(Handler handler) { return _runtime.Add(std::move(handler)); }
    void RemoveListener(Id id) { _runtime.Remove(id); }
    void RemoveAllListeners() { _runtime.RemoveAll(); }
    int listenerCount() const { return _runtime.Count(); }

    // scene set-up
    void AddPersistentListener(Handler handler) { _persistent.Add(std::move(handler)); }
    int persistentCount() const { return _persistent.Count(); }

    void Invoke(Args... args) {
        _persistent.Invoke(args...);
        _runtime.Invoke(args...);
    }

private:
    Event<Args...> _persistent;
    Event<Args...> _runtime;
};

}  // namespace engine
