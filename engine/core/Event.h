#pragma once
// A multicast notification with typed arguments. Handlers may add or remove handlers (also
// themselves) while the event runs: removed ones are skipped, added ones wait for the next run.
#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = unsigned;

    Id Add(Handler handler) {
        const Id id = ++_nextId;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }
    void Remove(Id id) {
        for (auto& h : _handlers) {
            if (h.id == id) h.id = 0;
        }
        _dirty = true;
        Compact();
    }
    void RemoveAll() {
        for (auto& h : _handlers) h.id = 0;
        _dirty = true;
        Compact();
    }
    int Count() const {
        int n = 0;
        for (const auto& h : _handlers) n += h.id != 0 ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++_running;
        const size_t n = _handlers.size();
        for (size_t i = 0; i < n; ++i) {
            if (_handlers[i].id == 0) continue;
            Handler copy = _handlers[i].fn;  // the handler may remove itself while it runs
            copy(args...);
        }
        --_running;
        Compact();
    }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    void Compact() {
        if (_running > 0 || !_dirty) return;
        std::vector<Entry> kept;
        kept.reserve(_handlers.size());
        for (auto& h : _handlers) {
            if (h.id != 0) kept.push_back(std::move(h));
        }
        _handlers.swap(kept);
        _dirty = false;
    }
    std::vector<Entry> _handlers;
    Id _nextId = 0;
    int _running = 0;
    bool _dirty = false;
};

}  // namespace engine
